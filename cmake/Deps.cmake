# The third-party libraries, built for the target by scripts/setup into one
# prefix, and offered here as imported targets.
set(VELMORA_DEPS_PREFIX "$ENV{VELMORA_DEPS_PREFIX}" CACHE PATH "Prefix of the target-built libraries")
if(NOT VELMORA_DEPS_PREFIX)
  message(FATAL_ERROR "VELMORA_DEPS_PREFIX is not set: run scripts/setup (make test does)")
endif()
set(_mingw /usr/${VELMORA_TRIPLE})

function(_velmora_dep name lib)
  cmake_parse_arguments(D "" "" "INCLUDES;DEFS;LINKS" ${ARGN})
  if(NOT EXISTS "${lib}")
    message(WARNING "${name}: ${lib} is missing; run scripts/setup")
    return()
  endif()
  add_library(dep::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(dep::${name} PROPERTIES IMPORTED_LOCATION "${lib}")
  if(D_INCLUDES)
    set_property(TARGET dep::${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${D_INCLUDES})
  endif()
  if(D_DEFS)
    set_property(TARGET dep::${name} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${D_DEFS})
  endif()
  if(D_LINKS)
    set_property(TARGET dep::${name} PROPERTY INTERFACE_LINK_LIBRARIES ${D_LINKS})
  endif()
endfunction()

set(_p ${VELMORA_DEPS_PREFIX})
_velmora_dep(zlib    ${_mingw}/lib/libz.a)
_velmora_dep(minizip ${_p}/lib/libminizip.a INCLUDES ${_p}/include LINKS dep::zlib)
_velmora_dep(jsoncpp ${_p}/lib/libjsoncpp.a INCLUDES ${_p}/include)
_velmora_dep(curl    ${_p}/lib/libcurl.a INCLUDES ${_p}/include DEFS CURL_STATICLIB
             LINKS ws2_32 crypt32 secur32 bcrypt advapi32 normaliz)
_velmora_dep(sdl2    ${_p}/lib/libSDL2.a INCLUDES ${_p}/include/SDL2 DEFS SDL_MAIN_HANDLED
             LINKS setupapi winmm imm32 version ole32 oleaut32 uuid gdi32 user32 advapi32 shell32)
_velmora_dep(sqlite3 ${_p}/lib/libsqlite3.a INCLUDES ${_p}/include)
# stb_image is a header; only its own folder is put on the path, never /usr/include.
add_library(dep::stb INTERFACE IMPORTED GLOBAL)
set_property(TARGET dep::stb PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${_p}/include/stb)
