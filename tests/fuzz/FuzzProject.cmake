# The fuzzing build: the engine and the framework with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage, and one program per target.
# tests/fuzz/run-fuzz.sh makes a CMakeLists.txt that includes this file.
cmake_minimum_required(VERSION 3.20)
project(KiroFuzz LANGUAGES C CXX)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
set(KIRO_ROOT ${CMAKE_CURRENT_LIST_DIR}/../..)

set(SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${SANITIZE} -fsanitize=fuzzer-no-link)
add_link_options(${SANITIZE})

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(DEPS REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer glesv2 egl spng freetype2
  fontconfig expat libcurl minizip tinyxml2)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
if(EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
  set(JDK /usr/lib/jvm/java-17-openjdk-amd64)
else()
  set(JDK $ENV{JAVA_HOME})
endif()

file(GLOB_RECURSE SOURCES CONFIGURE_DEPENDS ${KIRO_ROOT}/engine/*.cpp ${KIRO_ROOT}/framework/*.cpp)
add_library(kiro_fuzz_code STATIC ${SOURCES})
target_include_directories(kiro_fuzz_code PUBLIC ${KIRO_ROOT} ${JDK}/include ${JDK}/include/linux)
target_link_libraries(kiro_fuzz_code PUBLIC PkgConfig::DEPS JPEG::JPEG ZLIB::ZLIB Threads::Threads)

# The targets; run-fuzz.sh keeps the same list with each one's corpus folder.
set(KIRO_FUZZ_TARGETS SaxParserFuzz PlistLoaderFuzz UserDefaultsFuzz ImageDecodeFuzz
  SoundLengthFuzz PlistReaderFuzz VersionFileFuzz ZipExtractFuzz UpdateCheckerFuzz
  NewsListFuzz BridgeResultFuzz XmlLoaderFuzz RunnerScriptFuzz)
foreach(target ${KIRO_FUZZ_TARGETS})
  add_executable(${target} ${KIRO_ROOT}/tests/fuzz/${target}.cpp)
  target_include_directories(${target} PRIVATE ${KIRO_ROOT}/tests/fuzz)
  target_link_libraries(${target} PRIVATE kiro_fuzz_code -fsanitize=fuzzer)
endforeach()
# The runners' script reader stands on the engine's base alone.
target_sources(RunnerScriptFuzz PRIVATE ${KIRO_ROOT}/host/runner/RunnerScript.cpp)
