#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks the installed game on its own: its files (the
# program, content, desktop entry, icons, manual page), --version, and a scripted game run from
# another working directory, with a scene that exists only in the installed content so the run
# proves where the content came from.
# Usage: install-check.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/drone-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install-check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/drone-game share/drone-game/project.toml share/drone-game/scenes/Park.toml \
         share/applications/drone-game.desktop share/icons/hicolor/256x256/apps/drone-game.png \
         share/icons/hicolor/scalable/apps/drone-game.svg; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
if command -v help2man >/dev/null; then
  grep -qF -- "\\-\\-headless" "$prefix/share/man/man6/drone-game.6" || fail "the manual page lacks the options"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/drone-game.desktop" || fail "the desktop entry is not valid"
fi
# A 256 x 256 PNG: the signature, then the header's width and height.
[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/drone-game.png" | od -An -tx1 | tr -d ' \n')" = \
  89504e470d0a1a0a ] || fail "the icon is not a PNG"
[ "$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/256x256/apps/drone-game.png" | tr -s ' ')" = \
  " 0 0 1 0 0 0 1 0" ] || fail "the icon is not 256 x 256"
grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/drone-game.svg" || fail "the scalable icon is not SVG"

cd "$prefix"  # nowhere near the build tree
[ "$(bin/drone-game --version)" = "drone-game $version" ] || fail "--version says '$(bin/drone-game --version)'"

cat >"$prefix/share/drone-game/scenes/Installed Only.toml" <<'SCENE'
[[object]]
name = "Installed Marker"
SCENE
printf 'at 0.1 print "Installed Marker"\nat 0.2 quit\n' >"$prefix/marker.txt"
out=$(bin/drone-game --headless --scene "Installed Only" --script "$prefix/marker.txt" --prefs "$prefix/prefs.toml")
grep -q "object Installed Marker active=1" <<<"$out" || fail "the installed content was not used: $out"

# A short circuit game: full throttle for two seconds, then the drone is well above its pad.
cat >"$prefix/game.txt" <<'SCRIPT'
at 0.5 key down Space
at 2.5 key up Space
at 2.5 print Drone
at 2.6 quit
SCRIPT
out=$(bin/drone-game --headless --scene Park --mode circuit --script "$prefix/game.txt" --prefs "$prefix/prefs.toml" --seed 3)
y=$(sed -n 's/^object Drone active=1 pos=([^,]*,\([^,]*\),.*/\1/p' <<<"$out")
[ -n "$y" ] || fail "no drone in the installed game: $out"
awk -v y="$y" 'BEGIN { exit !(y > 2.0) }' || fail "the drone did not climb in the installed game (y = $y)"
if grep -qE "^log (error|warning)" <<<"$out"; then fail "the installed game logged: $(grep -E "^log (error|warning)" <<<"$out")"; fi
echo "install-check: installed game in $prefix works"
