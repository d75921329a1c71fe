#!/usr/bin/env bash
# deps.sh: installs the Debian packages of one or more dependency groups, when missing.
#
#   scripts/deps.sh [GROUP...]     play test package web; none given: play and test (make build)
#   scripts/deps.sh --list [GROUP...]   prints the group's Debian packages, one a line
set -euo pipefail

# play: building and running the game and its data pack.
play=(cmake g++ make pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
      zlib1g-dev)
# test: the test suite, benchmarks, sanitizer and fuzz builds, the desktop tests under Xvfb.
test=(libgtest-dev libgmock-dev libbenchmark-dev valgrind strace clang libclang-rt-dev xvfb xdotool libx11-dev
      time)
# package: the Debian package and the checks of its desktop entry, metainfo and contents.
package=(dpkg-dev lintian appstream desktop-file-utils mmdebstrap)
# web: the browser build and its end-to-end test (npm comes with nodejs; playwright-core from npm,
# at the version web/test/package.json pins, into web/test/node_modules).
web=(emscripten chromium nodejs)

list=false
if [ "${1:-}" = "--list" ]; then
  list=true
  shift
fi
groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(play test)

packages=()
for g in "${groups[@]}"; do
  case "$g" in
    play | test | package | web) eval 'packages+=("${'"$g"'[@]}")' ;;
    *) echo "deps: no group '$g' (groups: play test package web)" >&2; exit 2 ;;
  esac
done
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "deps: missing packages ${missing[*]} and no apt-get to install them" >&2
    exit 1
  fi
  echo "deps: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

for g in "${groups[@]}"; do
  if [ "$g" = web ]; then
    (cd "$(dirname "$0")/../web/test" && [ -d node_modules/playwright-core ] ||
      { echo "deps: installing playwright-core (npm, web/test)"; npm install --no-audit --no-fund --silent; })
  fi
done
