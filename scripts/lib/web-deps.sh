# Shared by scripts/web and scripts/test: the browser build's tools, and SDL2, Bullet and FreeType
# built for WebAssembly from Debian's own source packages (Debian ships none for the browser).
# Sourced, not run; needs scripts/lib/setup.sh first.

# The compiler and, for the browser tests, Chromium driven through chromedriver. dpkg-dev
# unpacks the source packages.
DRONE_WEB_PACKAGES=(emscripten chromium chromium-driver dpkg-dev nodejs)

# Built once per machine, outside the source tree; the versions name the folder, so a newer
# source package builds afresh beside the old one.
drone_web_deps_root() {
  echo "${DRONE_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/drone-game/web-deps}"
}

drone_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs deb-src lines. Adds them once, beside the machine's own deb lines
# (never editing those), then fetches the source lists.
drone_ensure_deb_src() {
  if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local out=/etc/apt/sources.list.d/drone-game-deb-src.sources tmp
  tmp=$(mktemp)
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -n 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/; p' "$f" | grep -q '^Types: deb-src' || continue
    sed 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$tmp.list"
    if [ -s "$tmp.list" ]; then
      drone_sudo install -m 644 "$tmp.list" /etc/apt/sources.list.d/drone-game-deb-src.list
    fi
    rm -f "$tmp.list"
  fi
  if [ -s "$tmp" ]; then drone_sudo install -m 644 "$tmp" "$out"; fi
  rm -f "$tmp"
  echo "Added deb-src lines for the SDL2 and Bullet sources; fetching the package lists"
  drone_sudo apt-get update -q
}

# The Debian version of a source package apt would fetch.
drone_source_version() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1
}

# One source package built with emcmake into PREFIX; a stamp marks it done.
# drone_build_web_dep PACKAGE PREFIX CMAKE_OPTIONS...
drone_build_web_dep() {
  local package=$1 prefix=$2
  shift 2
  local root stamp
  root=$(dirname "$prefix")
  stamp="$prefix/.built-$package"
  [ -f "$stamp" ] && return 0
  echo "Building $package for WebAssembly (once, into $prefix)"
  mkdir -p "$root/src/$package" "$root/build" || return 1
  (
    cd "$root/src/$package" &&
      { [ -n "$(find . -mindepth 2 -maxdepth 2 -name CMakeLists.txt -print -quit)" ] ||
        apt-get source -q "$package" >"$root/build/$package.source.log" 2>&1; }
  ) || { cat "$root/build/$package.source.log" >&2; echo "apt-get source $package failed" >&2; return 1; }
  local source log="$root/build/$package.log"
  source=$(dirname "$(find "$root/src/$package" -mindepth 2 -maxdepth 2 -name CMakeLists.txt | head -n 1)")
  { emcmake cmake -S "$source" -B "$root/build/$package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
    cmake --build "$root/build/$package" -j "$(drone_jobs)" &&
    cmake --install "$root/build/$package"; } >"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; echo "building $package for WebAssembly failed (log: $log)" >&2; return 1; }
  touch "$stamp"
}

# zlib, built with its own configure script: the CMake file of Debian's source names a Windows
# resource file that the source package leaves out.
drone_build_web_zlib() {
  local prefix=$1 root stamp
  root=$(dirname "$prefix")
  stamp="$prefix/.built-zlib"
  [ -f "$stamp" ] && return 0
  echo "Building zlib for WebAssembly (once, into $prefix)"
  mkdir -p "$root/src/zlib" "$root/build" || return 1
  local log="$root/build/zlib.log"
  (
    cd "$root/src/zlib" &&
      { [ -n "$(find . -mindepth 2 -maxdepth 2 -name configure -print -quit)" ] ||
        apt-get source -q zlib >"$root/build/zlib.source.log" 2>&1; } &&
      cd "$(dirname "$(find . -mindepth 2 -maxdepth 2 -name configure | head -n 1)")" &&
      CFLAGS="-O2 -DNDEBUG" emconfigure ./configure --static --prefix="$prefix" &&
      emmake make -j "$(drone_jobs)" libz.a &&
      emmake make install
  ) >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "building zlib for WebAssembly failed (log: $log)" >&2; return 1; }
  touch "$stamp"
}

# Prints the prefix that holds SDL2, Bullet, FreeType and zlib for WebAssembly, building them
# when missing.
drone_web_deps() {
  drone_ensure_deb_src >&2 || return 1
  local sdl bullet freetype zlib prefix
  sdl=$(drone_source_version libsdl2)
  bullet=$(drone_source_version bullet)
  freetype=$(drone_source_version freetype)
  zlib=$(drone_source_version zlib)
  if [ -z "$sdl" ] || [ -z "$bullet" ] || [ -z "$freetype" ] || [ -z "$zlib" ]; then
    echo "apt-cache knows no source package for libsdl2, bullet, freetype or zlib (check the deb-src lines)" >&2
    return 1
  fi
  prefix="$(drone_web_deps_root)/sdl2-$sdl-bullet-$bullet-freetype-$freetype-zlib-$zlib-emscripten-$(emcc -dumpversion)/prefix"
  # SDL2: the video, events and joystick parts the game uses; sound goes through OpenAL.
  drone_build_web_dep libsdl2 "$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_AUDIO=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >&2 || return 1
  # Bullet: only the three libraries the engine links.
  drone_build_web_dep bullet "$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF >&2 || return 1
  # zlib packs the replay files; FreeType uses the same one (its own copy would clash with it).
  drone_build_web_zlib "$prefix" >&2 || return 1
  # FreeType bakes the font; the TrueType reader alone, no colour fonts.
  drone_build_web_dep freetype "$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >&2 ||
    return 1
  echo "$prefix"
}

# Builds the page and the headless runner for node into build/web (SDL2, Bullet and FreeType
# first, when the cache has none yet). Needs the packages above.
drone_build_web() {
  # Debian's emscripten is offline: it never fetches ports. Its prebuilt libraries are in
  # /usr/share/emscripten/cache; a user who cannot write there gets a cache of their own that
  # links to them (emscripten adds the library variants it builds, and locks the cache).
  if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ]; then
    export EM_CACHE="$(drone_web_deps_root)/emscripten-cache"
    if [ ! -d "$EM_CACHE/sysroot" ]; then
      mkdir -p "$EM_CACHE"
      cp -as /usr/share/emscripten/cache/. "$EM_CACHE/"
      rm -f "$EM_CACHE/cache.lock"
    fi
  fi
  # emscripten's JavaScript tools find Debian's node modules (acorn) here.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  local prefix
  prefix=$(drone_web_deps) || return 1
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-O2" \
    -DDRONE_BUILD_TESTS=OFF -DDRONE_BUILD_BENCH=OFF -DDRONE_WEB_DEPS_PREFIX="$prefix" >/dev/null || return 1
  # Only the page and the headless runner for node (the determinism test).
  cmake --build build/web --target drone-game-page drone-game -j "$(drone_jobs)"
}
