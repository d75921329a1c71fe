#!/usr/bin/env bash
# source-package.sh OUT QUICK: the Debian source package from debian/ (OUT/velmarine_VERSION.dsc and
# .tar.xz, made from a clean copy of the tree), then with dpkg-buildpackage the binary package and its
# debug symbols (velmarine-dbgsym). Checks: lintian on all of it; the game package holds the same
# files as the one `make deb` left in QUICK; the dbgsym package holds the game's debug file, found by
# its build id. VM_CLEAN_ROOT=1 builds the source package once more in a fresh Debian 12 root made by
# mmdebstrap with only the build dependencies (needs the Debian mirror), and checks the result the
# same way.
set -euo pipefail
out=$1
quick=$2
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -SVersion)
fail() { echo "source-package: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
"$here/scripts/export-tree.sh" "$out/velmarine-$version"
echo "source-package: dpkg-buildpackage in $out/velmarine-$version"
(cd "$out/velmarine-$version" &&
  DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc >"$out/build.log" 2>&1) ||
  { tail -30 "$out/build.log" >&2; fail "dpkg-buildpackage failed (the whole log: $out/build.log)"; }

# check DIR: the binary packages in DIR against the quick package and each other.
check() {
  local dir=$1 game dbg id
  game=$(ls "$dir"/velmarine_"$version"_*.deb)
  dbg=$(ls "$dir"/velmarine-dbgsym_"$version"_*.deb) || fail "no velmarine-dbgsym package in $dir"
  diff <(dpkg-deb -c "$(ls "$quick"/velmarine_*.deb)" | awk '$6 != "./" {print $1, $6}') \
       <(dpkg-deb -c "$game" | awk '$6 != "./" {print $1, $6}') >&2 ||
    fail "$(basename "$game") holds other files than make deb's package (above: < make deb, > $dir)"
  local root
  root=$(mktemp -d)
  dpkg-deb -x "$game" "$root/game"
  dpkg-deb -x "$dbg" "$root/dbg"
  id=$(readelf -n "$root/game/usr/games/velmarine" | sed -n 's/.*Build ID: //p')
  [ -f "$root/dbg/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
    { rm -rf "$root"; fail "$(basename "$dbg") holds no debug file for build id $id"; }
  rm -rf "$root"
  echo "source-package: $(basename "$game") as make deb's, $(basename "$dbg") with build id $id"
}

echo "source-package: lintian"
lintian --fail-on error,warning --allow-root "$out"/velmarine_"$version"_*.changes
check "$out"

if [ "${VM_CLEAN_ROOT:-0}" = 1 ]; then
  mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
  mkdir -p "$out/clean"
  echo "source-package: building again in a fresh bookworm root (mmdebstrap, $mirror)"
  # shellcheck disable=SC2016
  mmdebstrap --variant=buildd --quiet --include=ca-certificates \
    --customize-hook='mkdir -p "$1/build"' \
    --customize-hook="copy-in $out/velmarine_$version.dsc $out/velmarine_$version.tar.xz /build" \
    --customize-hook='chroot "$1" sh -c "cd /build && dpkg-source -x velmarine_'"$version"'.dsc src >/dev/null 2>&1"' \
    --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq /build/src >/dev/null 2>&1' \
    --customize-hook='chroot "$1" sh -c "cd /build/src && SOURCE_DATE_EPOCH='"$SOURCE_DATE_EPOCH"' DEB_BUILD_OPTIONS=parallel='"$jobs"' dpkg-buildpackage -b -us -uc" > '"$out/clean/build.log"' 2>&1' \
    --customize-hook='sync-out /build '"$out/clean" \
    bookworm /dev/null "$mirror" || { tail -30 "$out/clean/build.log" >&2; fail "the clean-root build failed"; }
  lintian --fail-on error,warning --allow-root "$out"/clean/velmarine*_"$version"_*.deb
  check "$out/clean"
  for deb in "$out"/clean/*.deb; do
    if cmp -s "$deb" "$out/$(basename "$deb")"; then
      echo "source-package: $(basename "$deb") from the clean root is the same, byte for byte"
    else
      echo "source-package: $(basename "$deb") from the clean root differs in bytes (other tool versions)"
    fi
  done
fi
