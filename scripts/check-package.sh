#!/usr/bin/env bash
# check-package.sh BUILD: checks the Debian package CPack left in BUILD, its desktop entry and its
# metainfo with the Debian and freedesktop validators; any error or warning fails.
set -euo pipefail
build=$1
deb=$(ls "$build"/velmarine_*.deb | tail -1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
echo "== desktop-file-validate"
desktop-file-validate "$root"/usr/share/applications/io.github.velmarine.velmarine.desktop
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root"/usr/share/metainfo/io.github.velmarine.velmarine.metainfo.xml
echo "== lintian --fail-on error,warning"
lintian --fail-on error,warning --allow-root "$deb"
echo "package: $deb"
