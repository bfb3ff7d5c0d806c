#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds, and runs the program or the tests.
#   tools/dev.sh run    install packages, build (release), make the demo folder, start TolvexViewer
#                       on its selection screen
#   tools/dev.sh test   install packages, build (debug, ASan+UBSan), run every test
#   tools/dev.sh deps   install packages only
# Builds and tests run JOBS jobs at a time (or CMAKE_BUILD_PARALLEL_LEVEL;
# default: every processor), e.g. JOBS=4 tools/dev.sh run.
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$(pwd)

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev libvulkan-dev
  libturbojpeg0-dev libzip-dev libcurl4-openssl-dev libsodium-dev libicu-dev liblnk-dev libhwy-dev
  fonts-ipafont-gothic qt6-translations-l10n desktop-file-utils
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pyftpdlib python3-openssl openssl
  poppler-utils
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

install_deps() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "== installing: ${missing[*]}"
    # CI has refreshed the package lists already.
    if [ -z "${TOLVEX_APT_UPDATED:-}" ]; then $SUDO apt-get update; fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

jobs() { echo "${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 4)}}"; }

case "${1:-}" in
  deps)
    install_deps
    ;;
  run)
    install_deps
    cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVEX_TESTS=OFF -DTOLVEX_BENCH=OFF
    cmake --build "$ROOT/build/release" -j"$(jobs)"
    BIN="$ROOT/build/release/bin"
    # Fills in only what is missing: what the user changed stays.
    if ! "$BIN/MakeDemoFolder" "$BIN/" >/dev/null; then
      echo "== the demo folder could not be completed; starting without it" >&2
    fi
    # As a user starts it: the selection screen with the demo albums.
    exec "$BIN/TolvexViewer"
    ;;
  test)
    install_deps
    cmake -S "$ROOT" -B "$ROOT/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVEX_SANITIZE=ON
    cmake --build "$ROOT/build/test" -j"$(jobs)"
    # A build that registered no tests fails instead of passing with none run.
    ctest --test-dir "$ROOT/build/test" --output-on-failure --no-tests=error -j"$(jobs)"
    ;;
  *)
    echo "usage: $0 run|test|deps" >&2
    exit 2
    ;;
esac
