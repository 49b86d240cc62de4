# What `cmake --install BUILD --prefix DIR` gives app developers. Every path in the tree is
# relative to DIR (the package files and the launcher find the rest from where they are), so
# the tree can be moved as a whole:
#   include/kiro/          the public headers, at their paths in the repository
#   lib/libkiro.so         the library; lib/kiro/apps/NAME.so the apps of the tree
#   lib/cmake/Kiro/        the CMake package: find_package(Kiro CONFIG) gives Kiro::kiro
#   lib/pkgconfig/kiro.pc  the same for pkg-config
#   bin/kiro-host          the desktop host (share/kiro/kiro.jar), with the assets of the
#                          tree's apps in share/kiro/Resources/
include(CMakePackageConfigHelpers)

# Public: the engine, the framework, shell/core (stores, app bridge, screen helpers, resume
# registry, host bridge) and the app entry point. The engine's backends (the SDL window, the
# SDL2_mixer and simulated audio devices) stay inside it, behind their interfaces; the game,
# the showcase, the rest of shell/entry and host/ are apps and the host, not API.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/framework
  DESTINATION include/kiro FILES_MATCHING PATTERN "*.h"
  REGEX "/engine/(platform/sdl|audio/sdl_mixer|audio/simulated)$" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/shell/core DESTINATION include/kiro/shell
  FILES_MATCHING PATTERN "*.h")
install(FILES ${CMAKE_SOURCE_DIR}/shell/entry/AppEntry.h DESTINATION include/kiro/shell/entry)

install(TARGETS kiro LIBRARY DESTINATION lib)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Resources/ DESTINATION share/kiro/Resources)

# Besides its own folder, an app's compiler needs the two the public headers reach out to:
# the JDK's jni.h (engine/jni) and libcurl's (framework/net). A sanitizer build's apps are
# built with the same sanitizers, or their containers' annotations would disagree.
set(KIRO_PACKAGE_SANITIZE "")
if(KIRO_SANITIZE)
  set(KIRO_PACKAGE_SANITIZE "-fsanitize=${KIRO_SANITIZE}")
endif()
set(KIRO_PC_JNI_CFLAGS "")
foreach(dir ${KIRO_JNI_INCLUDE})
  string(APPEND KIRO_PC_JNI_CFLAGS " -I${dir}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/KiroConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/KiroConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/KiroConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
configure_file(${CMAKE_SOURCE_DIR}/cmake/kiro.pc.in ${CMAKE_BINARY_DIR}/package/kiro.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/KiroConfig.cmake
  ${CMAKE_BINARY_DIR}/package/KiroConfigVersion.cmake DESTINATION lib/cmake/Kiro)
install(FILES ${CMAKE_BINARY_DIR}/package/kiro.pc DESTINATION lib/pkgconfig)
