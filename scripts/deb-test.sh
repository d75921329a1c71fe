#!/usr/bin/env bash
# deb-test.sh BUILD: installs BUILD's velmarine_*.deb with apt-get in a clean Debian 12 root made by
# mmdebstrap (from the Debian mirror; the root is thrown away afterwards) and asks the installed game
# for its version. Needs root (or a user namespace) and the mirror.
set -euo pipefail
build=$1
deb=$(ls "$build"/velmarine_*.deb | tail -1)
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
name=$(basename "$deb")
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "deb-test: installing $name in a fresh bookworm root"
# shellcheck disable=SC2016
mmdebstrap --variant=apt --quiet \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/'"$name"' >/dev/null' \
  --customize-hook='chroot "$1" env PATH=/usr/local/bin:/usr/bin:/bin:/usr/games velmarine --version > '"$out" \
  --customize-hook='chroot "$1" dpkg-query -W -f "deb-test: installed \${Package} \${Version}\n" velmarine libsdl2-2.0-0' \
  bookworm /dev/null "$mirror"
answer=$(cat "$out")
[ "$answer" = "Kestan Velmarine II, Version $(dpkg-deb -f "$deb" Version)" ] || { echo "deb-test: the installed game answered '$answer'" >&2; exit 1; }
echo "deb-test: velmarine --version answers: $answer"
