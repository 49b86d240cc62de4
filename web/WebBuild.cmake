# The browser build (preset web): the same floors as the native library, compiled by
# emscripten against the cross-built Debian dependencies (tools/web/deps.sh), linked with
# the browser host (web/) into kiro.js, kiro.wasm, kiro.worker.js and kiro.data beside the
# page (web/page/index.html). Included by the top CMakeLists.txt when the compiler is
# emscripten; nothing else of the native build (JVM, tests, Java) takes part.
if(NOT KIRO_WEB_DEPS OR NOT EXISTS ${KIRO_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "KIRO_WEB_DEPS must name the prefix tools/web/deps.sh prints")
endif()
set(KIRO_WEB_FONT /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf CACHE FILEPATH
  "The sans face bundled for every font family (no fontconfig in a page)")
if(NOT EXISTS ${KIRO_WEB_FONT})
  message(FATAL_ERROR "${KIRO_WEB_FONT} is missing (apt: fonts-liberation2)")
endif()

# jni.h from the JDK: the engine's bridge compiles as it is; without a VM in the page, every
# Java call takes its fallback.
set(KIRO_JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64 CACHE PATH "JDK whose jni.h the bridge uses")
function(kiro_glob out)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Threads: the engine's workers (decoders, loaders, HTTP clients) run as they do natively.
set(KIRO_WEB_THREADS -pthread)
add_compile_options(${KIRO_WEB_THREADS})
# typeid of a polymorphic object through a pointer is meant to look at the object.
add_compile_options(-Wno-potentially-evaluated-expression)

# The dependencies, by path: emscripten's own ports are frozen on Debian, and a plain
# -lSDL2 would ask for one.
# picojson is one header, as Debian ships it (picojson-dev); copied alone, so that nothing
# else of /usr/include reaches the browser build.
configure_file(/usr/include/picojson.h ${CMAKE_BINARY_DIR}/picojson/picojson.h COPYONLY)
set(D ${KIRO_WEB_DEPS})
set(KIRO_WEB_INCLUDES ${D}/include ${D}/include/SDL2 ${D}/include/freetype2
  ${CMAKE_BINARY_DIR}/picojson
  ${KIRO_JAVA_HOME}/include ${KIRO_JAVA_HOME}/include/linux)
set(KIRO_WEB_LIBS ${D}/lib/libSDL2_mixer.a ${D}/lib/libSDL2.a ${D}/lib/libfreetype.a
  ${D}/lib/libspng.a ${D}/lib/libjpeg.a ${D}/lib/libexpat.a ${D}/lib/libtinyxml2.a
  ${D}/lib/libminizip.a ${D}/lib/libz.a)

# libcurl's easy and multi calls over the browser's fetch.
add_library(kiro_web_curl STATIC ${CMAKE_SOURCE_DIR}/web/fetchcurl/FetchCurl.cpp)
target_include_directories(kiro_web_curl PUBLIC ${CMAKE_SOURCE_DIR}/web/fetchcurl)

kiro_glob(ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/engine/*.cpp)
kiro_glob(FRAMEWORK_SOURCES ${CMAKE_SOURCE_DIR}/framework/*.cpp)
kiro_glob(SHELL_CORE_SOURCES ${CMAKE_SOURCE_DIR}/shell/core/*.cpp)
kiro_glob(GAME_SOURCES ${CMAKE_SOURCE_DIR}/game/*.cpp)
# The page is the game (the library's own app); the apps' entry files are for app libraries.
kiro_glob(SHELL_SOURCES ${CMAKE_SOURCE_DIR}/shell/entry/*.cpp)
list(FILTER SHELL_SOURCES EXCLUDE REGEX "/shell/entry/apps/")
file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.cpp)

add_library(stage STATIC ${ENGINE_SOURCES})
add_library(kiro_framework STATIC ${FRAMEWORK_SOURCES})
add_library(kiro_shell_core STATIC ${SHELL_CORE_SOURCES})
add_library(kiro_game STATIC ${GAME_SOURCES})
add_library(kiro_shell STATIC ${SHELL_SOURCES})
# In the page the resources are preloaded to /Resources.
target_compile_definitions(kiro_shell PRIVATE KIRO_DEFAULT_RESOURCES="/Resources")
foreach(floor stage kiro_framework kiro_shell_core kiro_game kiro_shell)
  target_include_directories(${floor} PUBLIC ${CMAKE_SOURCE_DIR} ${KIRO_WEB_INCLUDES})
  target_link_libraries(${floor} PUBLIC kiro_web_curl)
endforeach()

# Of the desktop host's code, the host entries both hosts call (and the mute sign they draw),
# the scene dump, the trace (its events go through the bridge) and the runner's script and
# fixed-step bookkeeping (host/runner/, without the desktop's JNI natives).
set(HOST_RUNNER_SOURCES ${CMAKE_SOURCE_DIR}/host/runner/RunnerScript.cpp
  ${CMAKE_SOURCE_DIR}/host/runner/ScriptedRun.cpp)
set(KIRO_WEB_PAGE_SOURCES ${WEB_HOST_SOURCES} ${CMAKE_SOURCE_DIR}/host/HostEntries.cpp
  ${CMAKE_SOURCE_DIR}/host/MuteSign.cpp ${CMAKE_SOURCE_DIR}/host/SceneDump.cpp
  ${CMAKE_SOURCE_DIR}/host/RunnerTrace.cpp ${HOST_RUNNER_SOURCES})
add_executable(kiro_web ${KIRO_WEB_PAGE_SOURCES})
set_target_properties(kiro_web PROPERTIES OUTPUT_NAME kiro SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_include_directories(kiro_web PRIVATE ${CMAKE_SOURCE_DIR} ${KIRO_WEB_INCLUDES})
target_link_libraries(kiro_web PRIVATE
  -Wl,--whole-archive kiro_shell kiro_game kiro_shell_core kiro_framework stage
  -Wl,--no-whole-archive kiro_web_curl ${KIRO_WEB_LIBS})
# The bridge's other answers (web/page/bridge/*.js), after bridge.js, whose kit they use.
file(GLOB KIRO_WEB_BRIDGE_JS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/bridge/*.js)
list(SORT KIRO_WEB_BRIDGE_JS)
set(KIRO_WEB_BRIDGE_PARTS)
foreach(part ${KIRO_WEB_BRIDGE_JS})
  list(APPEND KIRO_WEB_BRIDGE_PARTS "SHELL:--pre-js ${part}")
endforeach()
# A light first load: kiro.data holds what the splash, title and menu need; the 50 pictures
# and the play screen's images and sounds are files of their own in page/Resources, which
# the page fetches after its first frame and whenever the game reads one sooner
# (web/page/assets.js).
set(KIRO_WEB_LATER Kiro/images/kiro_[0-9][0-9]_[12].png Kiro/images/kiro_ma_*.png
  Kiro/sounds/kiro_ma_*.mp3)
set(KIRO_WEB_LATER_EXCLUDES)
set(KIRO_WEB_LATER_FILES)
foreach(pattern ${KIRO_WEB_LATER})
  list(APPEND KIRO_WEB_LATER_EXCLUDES "SHELL:--exclude-file '*/Resources/${pattern}'")
  file(GLOB matched CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Resources/${pattern})
  list(APPEND KIRO_WEB_LATER_FILES ${matched})
endforeach()
set(KIRO_WEB_LINK
  ${KIRO_WEB_THREADS} -sPTHREAD_POOL_SIZE=8 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456
  -sFETCH=1 -lidbfs.js -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,FS] -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  # SDL2's audio resumes its context on the first gesture through these.
  # (from a file: the names' $ would not survive CMake and the shell)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/page/library-funcs.json
  # SHELL: keeps each pair together (CMake would drop a repeated option).
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/pre.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/bridge.js"
  ${KIRO_WEB_BRIDGE_PARTS}
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/assets.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/runner/runner.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Resources@/Resources"
  ${KIRO_WEB_LATER_EXCLUDES}
  "SHELL:--preload-file ${KIRO_WEB_FONT}@/fonts/LiberationSans-Regular.ttf")
target_link_options(kiro_web PRIVATE ${KIRO_WEB_LINK})
set_property(TARGET kiro_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/pre.js
  ${CMAKE_SOURCE_DIR}/web/page/bridge.js ${KIRO_WEB_BRIDGE_JS}
  ${CMAKE_SOURCE_DIR}/web/page/assets.js ${CMAKE_SOURCE_DIR}/web/runner/runner.js)
# The pages for app developers and for the tests of the bridge take all of Resources in their
# data package, as the game's page did before the light first load.
set(KIRO_WEB_FULL_LINK ${KIRO_WEB_LINK})
list(REMOVE_ITEM KIRO_WEB_FULL_LINK "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/assets.js"
  ${KIRO_WEB_LATER_EXCLUDES})

# The page itself, the installable app's manifest, icons and the page's part of it, the
# font's licence; then the service worker, stamped with the list of the folder's files
# (tools/web/stamp-page.mjs), last, since it hashes all the others.
find_program(KIRO_NODE NAMES node nodejs REQUIRED)
set(KIRO_PAGE_FILES index.html install.js manifest.webmanifest icons/icon-192.png
  icons/icon-512.png)
set(KIRO_PAGE_COPIES)
foreach(file ${KIRO_PAGE_FILES})
  list(APPEND KIRO_PAGE_COPIES COMMAND ${CMAKE_COMMAND} -E copy
    ${CMAKE_SOURCE_DIR}/web/page/${file} ${CMAKE_BINARY_DIR}/page/${file})
endforeach()
list(TRANSFORM KIRO_PAGE_FILES PREPEND ${CMAKE_SOURCE_DIR}/web/page/)
foreach(file ${KIRO_WEB_LATER_FILES})
  file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${file})
  list(APPEND KIRO_PAGE_COPIES COMMAND ${CMAKE_COMMAND} -E copy ${file}
    ${CMAKE_BINARY_DIR}/page/${name})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page/sw.js
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/page/Resources
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page/icons
    ${CMAKE_BINARY_DIR}/page/Resources/Kiro/images ${CMAKE_BINARY_DIR}/page/Resources/Kiro/sounds
  ${KIRO_PAGE_COPIES}
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-liberation2/copyright
    ${CMAKE_BINARY_DIR}/page/font-licence.txt
  COMMAND ${KIRO_NODE} ${CMAKE_SOURCE_DIR}/tools/web/stamp-page.mjs ${CMAKE_BINARY_DIR}/page
    ${CMAKE_SOURCE_DIR}/web/page/sw.js
  DEPENDS kiro_web ${KIRO_PAGE_FILES} ${KIRO_WEB_LATER_FILES} ${CMAKE_SOURCE_DIR}/web/page/sw.js
    ${CMAKE_SOURCE_DIR}/tools/web/stamp-page.mjs
  COMMENT "Stamping the page for its service worker" VERBATIM)
add_custom_target(kiro_web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/page/sw.js)

# The browser tests' page (tools/web/web.sh test builds it, nothing else does): the page
# with the bridge's probe (web/probe/), which asks what an app can ask of the platform.
add_executable(kiro_web_probe EXCLUDE_FROM_ALL ${KIRO_WEB_PAGE_SOURCES}
  ${CMAKE_SOURCE_DIR}/web/probe/BridgeProbe.cpp)
set_target_properties(kiro_web_probe PROPERTIES OUTPUT_NAME kiro SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe)
target_include_directories(kiro_web_probe PRIVATE ${CMAKE_SOURCE_DIR} ${KIRO_WEB_INCLUDES})
target_link_libraries(kiro_web_probe PRIVATE
  -Wl,--whole-archive kiro_shell kiro_game kiro_shell_core kiro_framework stage
  -Wl,--no-whole-archive kiro_web_curl ${KIRO_WEB_LIBS})
target_link_options(kiro_web_probe PRIVATE ${KIRO_WEB_FULL_LINK})
set_property(TARGET kiro_web_probe APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/page/pre.js ${CMAKE_SOURCE_DIR}/web/page/bridge.js ${KIRO_WEB_BRIDGE_JS})
add_custom_command(TARGET kiro_web_probe POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/page/index.html
    ${CMAKE_SOURCE_DIR}/web/page/install.js ${CMAKE_BINARY_DIR}/probe/)

# The showcase's page (page-showcase/, `./kiro web --app showcase`): the framework showcase
# linked into the same browser host instead of the game (a page loads no app libraries; its
# entry names the app, web/showcase/ShowcasePage.cpp), with the showcase's local server
# answered by the page's own server (web/showcase/ShowcaseServerWeb.cpp). A page for app
# developers: all of Resources in its data package, no offline app.
kiro_glob(SHOWCASE_SOURCES ${CMAKE_SOURCE_DIR}/showcase/*.cpp)
list(REMOVE_ITEM SHOWCASE_SOURCES ${CMAKE_SOURCE_DIR}/showcase/ShowcaseServer.cpp)
add_library(kiro_showcase STATIC ${SHOWCASE_SOURCES}
  ${CMAKE_SOURCE_DIR}/web/showcase/ShowcaseServerWeb.cpp)
target_include_directories(kiro_showcase PUBLIC ${CMAKE_SOURCE_DIR} ${KIRO_WEB_INCLUDES})
target_link_libraries(kiro_showcase PUBLIC kiro_web_curl)
add_executable(kiro_web_showcase ${KIRO_WEB_PAGE_SOURCES}
  ${CMAKE_SOURCE_DIR}/shell/entry/apps/ShowcaseApp.cpp
  ${CMAKE_SOURCE_DIR}/web/showcase/ShowcasePage.cpp)
set_target_properties(kiro_web_showcase PROPERTIES OUTPUT_NAME kiro SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page-showcase)
target_include_directories(kiro_web_showcase PRIVATE ${CMAKE_SOURCE_DIR} ${KIRO_WEB_INCLUDES})
target_link_libraries(kiro_web_showcase PRIVATE
  -Wl,--whole-archive kiro_showcase kiro_shell kiro_game kiro_shell_core kiro_framework stage
  -Wl,--no-whole-archive kiro_web_curl ${KIRO_WEB_LIBS})
target_link_options(kiro_web_showcase PRIVATE ${KIRO_WEB_FULL_LINK})
set_property(TARGET kiro_web_showcase APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/page/pre.js ${CMAKE_SOURCE_DIR}/web/page/bridge.js ${KIRO_WEB_BRIDGE_JS})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page-showcase/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/page/index.html
    ${CMAKE_SOURCE_DIR}/web/page/install.js ${CMAKE_BINARY_DIR}/page-showcase/
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-liberation2/copyright
    ${CMAKE_BINARY_DIR}/page-showcase/font-licence.txt
  DEPENDS kiro_web_showcase ${CMAKE_SOURCE_DIR}/web/page/index.html
    ${CMAKE_SOURCE_DIR}/web/page/install.js
  COMMENT "The showcase's page" VERBATIM)
add_custom_target(kiro_web_showcase_page ALL DEPENDS ${CMAKE_BINARY_DIR}/page-showcase/index.html)
