#!/usr/bin/env bash
# deps.sh: installs the Debian packages of one or more dependency groups, when missing.
#
#   scripts/deps.sh [GROUP...]     play test package web server; none given: play, test and server
#                                  (make build)
#   scripts/deps.sh --list [GROUP...]   prints the group's Debian packages, one a line
#
# Without apt (another distribution) or with VM_DEPS=0 nothing is installed or checked here: CMake's
# own messages name whatever is missing. apt waits up to VM_APT_LOCK_WAIT seconds (600) for another
# package manager's lock.
set -euo pipefail

# play: building and running the game and its data pack.
play=(cmake g++ make pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
      zlib1g-dev libcurl4-openssl-dev)
# test: the test suite, benchmarks, sanitizer and fuzz builds, the desktop tests under Xvfb.
test=(libgtest-dev libgmock-dev libbenchmark-dev valgrind strace clang libclang-rt-dev xvfb xdotool libx11-dev
      time)
# package: the Debian package, the source package and the checks of its desktop entry, metainfo and contents.
package=(dpkg-dev debhelper lintian appstream desktop-file-utils mmdebstrap python3)
# web: the browser build and its end-to-end test (npm comes with nodejs; playwright-core from npm,
# at the version web/test/package.json pins, into web/test/node_modules).
web=(emscripten chromium nodejs)
# server: velmarine-scores (server/): its libraries, and the PostgreSQL, nginx and wrk its tests and
# load scripts start.
server=(libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev sqlite3 libpq-dev postgresql nginx-light wrk
        curl)

list=false
if [ "${1:-}" = "--list" ]; then
  list=true
  shift
fi
groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(play test server)

packages=()
for g in "${groups[@]}"; do
  case "$g" in
    play | test | package | web | server) eval 'packages+=("${'"$g"'[@]}")' ;;
    *) echo "deps: no group '$g' (groups: play test package web server)" >&2; exit 2 ;;
  esac
done
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

if [ "${VM_DEPS:-1}" = 0 ] || ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "deps: missing packages: ${missing[*]}" >&2
      echo "deps: not root and no sudo; as root, run:" >&2
      echo "  apt-get install ${missing[*]}" >&2
      echo "deps: (or VM_DEPS=0 to skip this check and let CMake say what it lacks)" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  lock=(-o "DPkg::Lock::Timeout=${VM_APT_LOCK_WAIT:-600}")
  echo "deps: installing ${missing[*]}"
  "${sudo[@]}" apt-get "${lock[@]}" update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

for g in "${groups[@]}"; do
  if [ "$g" = web ]; then
    (cd "$(dirname "$0")/../web/test" && [ -d node_modules/playwright-core ] ||
      { echo "deps: installing playwright-core (npm, web/test)"; npm install --no-audit --no-fund --silent; })
  fi
done
