# kiro_add_jvm_test(NAME <name> SOURCES <files...> [TEST_JAR <jar> TEST_JAR_TARGET <target>] [LIBS <libs...>])
# A GoogleTest executable labelled jvm that links libkiro.so and libjvm and starts one real
# JVM (JvmEnvironment.cpp) with kiro.jar, and the test jar if given, on the class path.
include_guard(GLOBAL)

function(kiro_add_jvm_test)
  cmake_parse_arguments(T "" "NAME;TEST_JAR;TEST_JAR_TARGET" "SOURCES;LIBS" ${ARGN})
  kiro_add_test(NAME ${T_NAME} LABEL jvm
    SOURCES ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/engine/jni/JvmEnvironment.cpp
    LIBS kiro ${KIRO_JVM_LIB} ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE KIRO_JAR="${KIRO_JAR}" KIRO_LIBRARY="$<TARGET_FILE:kiro>")
  add_dependencies(${T_NAME} kiro_jar)
  if(T_TEST_JAR)
    target_compile_definitions(${T_NAME} PRIVATE KIRO_TEST_JAR="${T_TEST_JAR}")
    add_dependencies(${T_NAME} ${T_TEST_JAR_TARGET})
  endif()
endfunction()
