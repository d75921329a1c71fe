#!/usr/bin/env bash
# deps.sh: installs the Debian packages the build, the game and the tests need, when missing.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev
          libfreetype-dev fonts-dejavu-core xvfb xdotool valgrind clang libclang-rt-14-dev zlib1g-dev libx11-dev)
# The browser build and its tests: Debian's emscripten and chromium for the end-to-end test (node and
# npm, for that test, come with any nodejs).
[ "${1:-}" = "web" ] && packages+=(emscripten chromium)
[ "${1:-}" = "--list" ] && { printf '%s\n' "${packages[@]}"; exit 0; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "deps: missing packages ${missing[*]} and no apt-get to install them" >&2
  exit 1
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
