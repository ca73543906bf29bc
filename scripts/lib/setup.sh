# Shared by scripts/play and scripts/test: installs the Debian packages the build needs.
# Sourced, not run.

# What the game needs to build and run.
DRONE_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libopenal-dev libstb-dev libfreetype-dev
  libtomlplusplus-dev libfmt-dev
  libgl1-mesa-dri fonts-dejavu-core
  help2man
)
# What the tests need on top: test and benchmark libraries, a virtual display for picture tests,
# and clang with libc++ to check that the engine still builds for the browser toolchain.
DRONE_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth desktop-file-utils
  clang libc++-14-dev libc++abi-14-dev
)

drone_install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Missing Debian packages: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ${missing[*]}) or install sudo, then run this again." >&2
      return 1
    fi
  fi
  echo "Installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # A fresh machine may have no package lists yet; fetch them only when the first try fails.
  if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# DRONE_JOBS caps the build's jobs (on a machine shared with other builds).
drone_jobs() {
  if [ -n "${DRONE_JOBS:-}" ]; then echo "$DRONE_JOBS"; else nproc 2>/dev/null || echo 2; fi
}
