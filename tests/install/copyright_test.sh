#!/usr/bin/env bash
# copyright_test.sh SOURCE BUILD MAKEDATA: the copyright file (debian/copyright) against the tree and
# the data pack. Each stanza's Files pattern names paths of the source tree, and its list of the
# pictures lettered with DejaVu glyphs is the pack's own: the pack drawn again with other fonts under
# the DejaVu names differs from BUILD/Data in exactly those files.
set -euo pipefail
src=$1
build=$2
makedata=$3
copyright=$src/debian/copyright
fail() { echo "copyright test: $*" >&2; exit 1; }

shopt -s nullglob
while read -r pattern; do
  matches=("$src"/$pattern)
  [ "$pattern" = "*" ] || [ ${#matches[@]} -gt 0 ] || fail "'Files: $pattern' names no path of the source tree"
done < <(sed -n 's/^Files: //p' "$copyright" | tr ' ' '\n')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fonts=/usr/share/fonts/truetype/dejavu
mkdir -p "$work/fonts"
cp "$fonts/DejaVuSerif-Bold.ttf" "$work/fonts/DejaVuSans-Bold.ttf"
cp "$fonts/DejaVuSerifCondensed-Bold.ttf" "$work/fonts/DejaVuSansCondensed-Bold.ttf"
"$makedata" "$work/Data" "$work/fonts" >/dev/null
lettered=$(cd "$work/Data" && for f in *; do cmp -s "$f" "$build/Data/$f" || echo "$f"; done | sort)
[ -n "$lettered" ] || fail "the other fonts changed no picture: the check proves nothing"
listed=$(sed -n '/ Those pictures are:$/,/^$/p' "$copyright" | sed '1d' | tr ' ' '\n' | sed '/^$/d' | sort)
[ "$lettered" = "$listed" ] ||
  fail "lettered pictures: $(echo $lettered); the copyright file lists: $(echo $listed)"
echo "copyright test: $(echo "$lettered" | wc -l) lettered pictures, all listed"
