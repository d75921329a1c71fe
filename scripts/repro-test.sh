#!/usr/bin/env bash
# repro-test.sh: the Debian package built twice from clean copies of the tree in two folders of
# different names and depths (as two machines would), with the same SOURCE_DATE_EPOCH: the two .deb
# must be the same byte for byte. On a difference, diffoscope (when installed) or a list of the
# differing members says where.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}
work=$(mktemp -d /tmp/velmarine-repro.XXXXXX)
trap 'rm -rf "$work"' EXIT
debs=()
for dir in "$work/a/velmarine" "$work/second-builder/src/velmarine-$RANDOM"; do
  "$here/scripts/export-tree.sh" "$dir"
  echo "repro: building the package in $dir"
  make -C "$dir" deb-build JOBS="$jobs" >/dev/null
  debs+=("$(ls "$dir"/build-deb/velmarine_*.deb)")
done
if cmp -s "${debs[0]}" "${debs[1]}"; then
  echo "repro: the two builds give the same $(basename "${debs[0]}") ($(sha256sum < "${debs[0]}" | cut -c1-16))"
  exit 0
fi
echo "repro: the two builds differ" >&2
if command -v diffoscope >/dev/null; then
  diffoscope "${debs[0]}" "${debs[1]}" >&2 || true
else
  for n in 0 1; do mkdir -p "$work/x$n" && dpkg-deb -R "${debs[$n]}" "$work/x$n"; done
  diff -r "$work/x0" "$work/x1" >&2 || true
fi
exit 1
