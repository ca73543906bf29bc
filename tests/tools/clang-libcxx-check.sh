#!/usr/bin/env bash
# Checks that the engine and game sources compile with clang and libc++ (the toolchain of a later
# browser build): a syntax-only pass over every source file, in parallel.
# Usage: clang-libcxx-check.sh SOURCE_ROOT DIR...
set -euo pipefail
root=$1
shift
compiler=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$compiler" ]; then
  echo "clang++ is not installed (scripts/test installs it)" >&2
  exit 1
fi
flags=(-std=c++20 -stdlib=libc++ -fsyntax-only -Wall -Wextra -Wno-unused-command-line-argument
       -DFMT_HEADER_ONLY -DDRONE_CONTENT_DIR='"content"' -DDRONE_VERSION='"0"' -DDRONE_INSTALLED_CONTENT='"share"' -I"$root" -isystem /usr/include/SDL2 -isystem /usr/include/bullet
       -isystem /usr/include/freetype2)
files=()
for dir in "$@"; do
  while IFS= read -r -d '' f; do
    # Browser-only files need emscripten's headers; the browser build itself compiles them.
    grep -q '^#include <emscripten' "$f" || files+=("$f")
  done < <(find "$root/$dir" -name '*.cpp' -print0)
done
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 4 "$compiler" "${flags[@]}"
echo "clang/libc++: ${#files[@]} source files compile"
