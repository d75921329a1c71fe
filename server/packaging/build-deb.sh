#!/usr/bin/env bash
# build-deb.sh BUILD VERSION: the velmarine-scores Debian package from the server built in BUILD,
# beside the game's package (BUILD/velmarine-scores_VERSION_ARCH.deb), checked by lintian.
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
arch=$(dpkg --print-architecture)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
stage=$root/velmarine-scores
doc=$stage/usr/share/doc/velmarine-scores
install -d -m 0755 "$stage/DEBIAN" "$stage/usr/bin" "$stage/lib/systemd/system" "$stage/etc" "$doc/examples" \
  "$stage/usr/share/man/man1"
install -m 0755 "$build/velmarine-scores" "$stage/usr/bin/velmarine-scores"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/bin/velmarine-scores"
install -m 0644 "$src/server/dist/velmarine-scores.service" "$stage/lib/systemd/system/"
install -m 0644 "$src/server/dist/velmarine-scores.conf" "$stage/etc/velmarine-scores.conf"
install -m 0644 "$src/server/dist/nginx-velmarine-scores" "$doc/examples/"
install -m 0644 "$src/docs/scores-api.yaml" "$doc/"
install -m 0644 "$src/debian/copyright" "$doc/copyright"
gzip -9n <"$src/server/packaging/changelog" >"$doc/changelog.gz"
gzip -9n <"$src/server/packaging/velmarine-scores.1" >"$stage/usr/share/man/man1/velmarine-scores.1.gz"
chmod 0644 "$doc/changelog.gz" "$stage/usr/share/man/man1/velmarine-scores.1.gz"
# The libraries it links, as dpkg-shlibdeps finds them.
mkdir -p "$root/debian"
: >"$root/debian/control"
depends=$(cd "$root" && dpkg-shlibdeps -O -e"$stage/usr/bin/velmarine-scores" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
size=$(du -k -s --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<CONTROL
Package: velmarine-scores
Version: $version
Architecture: $arch
Maintainer: Velmarine developers <velmarine@users.noreply.github.com>
Installed-Size: $size
Depends: $depends
Suggests: nginx, postgresql
Section: net
Priority: optional
Homepage: https://github.com/velmarine/velmarine
Description: online score server of Kestan Velmarine II
 velmarine-scores serves players, stages and score boards of the puzzle
 game Kestan Velmarine II over HTTP. Every score is proven by replaying
 the submitted level with the game's own rules before it counts. Scores
 are kept in SQLite or, for several servers, in PostgreSQL; ranks cost
 the same on any size of board. A systemd unit and an nginx site for TLS
 come with it.
CONTROL
echo /etc/velmarine-scores.conf >"$stage/DEBIAN/conffiles"
(cd "$stage" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/conffiles" "$stage/DEBIAN/md5sums"
deb=$build/velmarine-scores_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "== lintian --fail-on error,warning (velmarine-scores)"
lintian --fail-on error,warning --allow-root "$deb"
echo "package: $deb"
