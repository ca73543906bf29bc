# The browser build's libraries (emcmake; scripts/web). SDL2, Bullet, FreeType and zlib come from
# DRONE_WEB_DEPS_PREFIX, built for WebAssembly from Debian's sources; GLM, fmt, toml++ and stb
# are used header-only from the machine's own Debian packages (their compiled parts are x86).
set(DRONE_WEB_DEPS_PREFIX "" CACHE PATH "SDL2, Bullet and FreeType built for WebAssembly")
if(NOT EXISTS "${DRONE_WEB_DEPS_PREFIX}/include/SDL2/SDL.h")
  message(FATAL_ERROR "DRONE_WEB_DEPS_PREFIX (${DRONE_WEB_DEPS_PREFIX}) holds no SDL2 for WebAssembly: "
                      "build through scripts/web, which makes it")
endif()

# Only the header folders, not all of /usr/include (the host's C library must stay out).
set(_host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${_host_headers}")
foreach(dir glm fmt toml++ stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: install the game's Debian packages (scripts/web does)")
  endif()
  if(NOT EXISTS "${_host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${_host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

function(drone_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()

drone_web_interface(glm::glm "${_host_headers}")
drone_web_interface(fmt::fmt "${_host_headers}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
drone_web_interface(tomlplusplus::tomlplusplus "${_host_headers}")
target_compile_definitions(tomlplusplus::tomlplusplus INTERFACE TOML_HEADER_ONLY=1)

# stb's implementations, compiled here once.
add_library(drone_web_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/web/StbImplementations.cpp")
target_include_directories(drone_web_stb SYSTEM PUBLIC "${_host_headers}" "${_host_headers}/stb")
drone_web_interface(PkgConfig::STB "${_host_headers}" "${_host_headers}/stb")
target_link_libraries(PkgConfig::STB INTERFACE drone_web_stb)

# WebGL 2 comes with the link options; no loader.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)

drone_web_interface(SDL2::SDL2 "${DRONE_WEB_DEPS_PREFIX}/include/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${DRONE_WEB_DEPS_PREFIX}/lib/libSDL2.a")
drone_web_interface(PkgConfig::FREETYPE "${DRONE_WEB_DEPS_PREFIX}/include/freetype2")
target_link_libraries(PkgConfig::FREETYPE INTERFACE "${DRONE_WEB_DEPS_PREFIX}/lib/libfreetype.a")
# Emscripten's OpenAL on WebAudio.
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

# What CMake's FindZLIB looks for (the replay files are packed), found already.
set(ZLIB_INCLUDE_DIR "${DRONE_WEB_DEPS_PREFIX}/include" CACHE PATH "" FORCE)
set(ZLIB_LIBRARY "${DRONE_WEB_DEPS_PREFIX}/lib/libz.a" CACHE FILEPATH "" FORCE)

# What CMake's FindBullet looks for, found already.
set(BULLET_INCLUDE_DIR "${DRONE_WEB_DEPS_PREFIX}/include/bullet" CACHE PATH "" FORCE)
foreach(part DYNAMICS:BulletDynamics COLLISION:BulletCollision MATH:LinearMath SOFTBODY:BulletSoftBody)
  string(REPLACE ":" ";" part "${part}")
  list(GET part 0 var)
  list(GET part 1 lib)
  set(BULLET_${var}_LIBRARY "${DRONE_WEB_DEPS_PREFIX}/lib/lib${lib}.a" CACHE FILEPATH "" FORCE)
endforeach()

find_package(Threads REQUIRED)

# C++ exceptions are off by default in emscripten; the engine reports bad files through them.
add_compile_options(-fexceptions)
# libc++ 13 has only the experimental coroutines (engine/core/Coroutine.h picks them).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# CMake 3.25 knows no whole-archive linking for this platform; its linker takes GNU ld's flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE
    "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
