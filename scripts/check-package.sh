#!/usr/bin/env bash
# check-package.sh BUILD: checks the Debian package CPack left in BUILD, its desktop entry and its
# metainfo with the Debian and freedesktop validators (any error or warning fails), and the store
# metadata with check-store.py.
set -euo pipefail
build=$1
deb=$(ls "$build"/velmarine_*.deb | tail -1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
echo "== desktop-file-validate"
# SingleMainWindow is a key of the Desktop Entry format 1.5, newer than Debian 12's validator: that
# one complaint is known and let through, any other fails.
report=$(desktop-file-validate "$root"/usr/share/applications/io.github.velmarine.velmarine.desktop || true)
report=$(grep -v 'key "SingleMainWindow" in group "Desktop Entry", but keys extending' <<< "$report" || true)
[ -z "$report" ] || { echo "$report" >&2; exit 1; }
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/io.github.velmarine.velmarine.metainfo.xml
echo "== check-store.py"
"$(dirname "$0")"/check-store.py "$root" "$(dirname "$0")/.."
echo "== lintian --fail-on error,warning"
lintian --fail-on error,warning --allow-root "$deb"
echo "package: $deb"
