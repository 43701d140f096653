# The browser build's libraries: the same targets the desktop build finds on the system,
# made from the WebAssembly sysroot that scripts/web-sysroot builds from Debian's source
# packages (configure with -DREDSLICE_SYSROOT=<path>; scripts/web does all of it).
if(NOT REDSLICE_SYSROOT OR NOT EXISTS ${REDSLICE_SYSROOT}/.complete)
  message(FATAL_ERROR "the web build needs -DREDSLICE_SYSROOT=<sysroot made by scripts/web-sysroot>")
endif()
# Generated content (sounds, rasters, the video) comes from a desktop build's generators.
if(NOT REDSLICE_HOST_GENERATED_DIR OR NOT IS_DIRECTORY ${REDSLICE_HOST_GENERATED_DIR})
  message(FATAL_ERROR "the web build needs -DREDSLICE_HOST_GENERATED_DIR=<desktop build>/generated")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${REDSLICE_SYSROOT})
list(PREPEND CMAKE_PREFIX_PATH ${REDSLICE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} ${REDSLICE_SYSROOT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Exceptions on in the game as in every sysroot library (a throw crossing code built without
# them aborts); one optimisation level for every configuration; no threads.
add_compile_options(-fexceptions)
# clang 14 takes coroutines from the Coroutines TS header (engine/routine/Coroutine.h) and
# warns on every one that this goes away in clang 15.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A routine awaiting another resumes it by symmetric transfer, which clang compiles to a tail
# call: WebAssembly's tail calls (every current browser has them).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
add_link_options(-fexceptions)
set(REDSLICE_WEB_OPT -O2)
foreach(config RELEASE RELWITHDEBINFO MINSIZEREL DEBUG)
  set(CMAKE_C_FLAGS_${config} "-DNDEBUG")
  set(CMAKE_CXX_FLAGS_${config} "-DNDEBUG")
endforeach()
add_compile_options(${REDSLICE_WEB_OPT})

# `#include <SDL.h>` must find the sysroot's SDL 2.26, never emscripten's bundled SDL headers.
include_directories(BEFORE SYSTEM ${REDSLICE_SYSROOT}/include/SDL2 ${REDSLICE_SYSROOT}/include)

# Each library by the full path of its archive: a bare -lSDL2_mixer would silently switch to
# emscripten's (missing) port.
function(redslice_web_library target)
  cmake_parse_arguments(L "" "" "ARCHIVES;DEPENDS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(a ${L_ARCHIVES})
    if(NOT EXISTS ${REDSLICE_SYSROOT}/lib/${a})
      message(FATAL_ERROR "the sysroot ${REDSLICE_SYSROOT} has no lib/${a}; rebuild it (scripts/web-sysroot)")
    endif()
    list(APPEND paths ${REDSLICE_SYSROOT}/lib/${a})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${paths};${L_DEPENDS}")
endfunction()

redslice_web_library(SDL2::SDL2 ARCHIVES libSDL2.a)
redslice_web_library(SDL2_image::SDL2_image ARCHIVES libSDL2_image.a DEPENDS SDL2::SDL2)
redslice_web_library(Freetype::Freetype ARCHIVES libfreetype.a)
redslice_web_library(harfbuzz::harfbuzz ARCHIVES libharfbuzz.a DEPENDS Freetype::Freetype)
redslice_web_library(SDL2_ttf::SDL2_ttf ARCHIVES libSDL2_ttf.a
  DEPENDS SDL2::SDL2 harfbuzz::harfbuzz Freetype::Freetype)
redslice_web_library(SDL2_mixer::SDL2_mixer ARCHIVES libSDL2_mixer.a DEPENDS SDL2::SDL2)
redslice_web_library(fmt::fmt ARCHIVES libfmt.a)
redslice_web_library(PkgConfig::BULLET ARCHIVES libBulletDynamics.a libBulletCollision.a libLinearMath.a)
set_property(TARGET PkgConfig::BULLET APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES ${REDSLICE_SYSROOT}/include/bullet)
redslice_web_library(PkgConfig::UNIBREAK ARCHIVES libunibreak.a)
redslice_web_library(PkgConfig::IMGUI ARCHIVES libimgui.a DEPENDS SDL2::SDL2)
set_property(TARGET PkgConfig::IMGUI APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES ${REDSLICE_SYSROOT}/include/imgui)
# Header-only; the sysroot holds a copy of the system's headers.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)

# The built-in CJK face in the page: the staged subset (tools/webcontent), one file for both
# styles (bold is synthesised, which keeps a second 3 MB file out of every first visit).
add_compile_definitions(
  REDSLICE_CJK_REGULAR="/fonts/NotoSansCJKsc-Regular-subset.otf"
  REDSLICE_CJK_BOLD="/fonts/NotoSansCJKsc-Regular-subset.otf"
  REDSLICE_CJK_FACE=0)

# redslice_web_page(<target> SHELL <page> RESOURCES <dir> GENERATED <dir>)
# Links <target> as <target>.js/.wasm/.data beside the page <target>.html (ours, copied as it
# is: it fetches the wasm and the content itself, with retries): the content tree and the
# staged generated content packed at the paths main() is given, the data folder an IDBFS
# mount, requests on Fetch, audio resumed by the first gesture.
function(redslice_web_page target)
  cmake_parse_arguments(P "" "SHELL;RESOURCES;GENERATED" "" ${ARGN})
  set(stage ${CMAKE_BINARY_DIR}/web-content)
  file(GLOB_RECURSE generated_inputs CONFIGURE_DEPENDS ${REDSLICE_HOST_GENERATED_DIR}/*)
  add_custom_command(
    OUTPUT ${stage}/stamp
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/webcontent/stage.py ${CMAKE_SOURCE_DIR}
      ${REDSLICE_HOST_GENERATED_DIR}/.. ${stage}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/webcontent/stage.py ${generated_inputs}
    COMMENT "Staging the web build's content (rasters, Ogg sounds, light video, font subset)"
    VERBATIM)
  add_custom_target(${target}_content DEPENDS ${stage}/stamp)
  add_dependencies(${target} ${target}_content)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${stage}/stamp")
  configure_file(${P_SHELL} ${CMAKE_CURRENT_BINARY_DIR}/${target}.html COPYONLY)
  target_compile_definitions(${target} PRIVATE
    REDSLICE_RESOURCE_DIR="${P_RESOURCES}" REDSLICE_GENERATED_DIR="${P_GENERATED}")
  target_link_options(${target} PRIVATE
    ${REDSLICE_WEB_OPT}
    -sFETCH=1
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sTOTAL_STACK=1048576
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','allocateUTF8','addRunDependency','removeRunDependency']"
    # SDL's audio needs these two kept (main() stops without them); read from a file, since
    # their '$' does not survive the build tool's quoting.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/app/web/library-functions.json"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@${P_RESOURCES}"
    "SHELL:--preload-file ${stage}/generated@${P_GENERATED}"
    "SHELL:--preload-file ${stage}/fonts/NotoSansCJKsc-Regular-subset.otf@/fonts/NotoSansCJKsc-Regular-subset.otf")
endfunction()
