#!/usr/bin/env bash
# manpage_test.sh GAME MANPAGE: every flag the game's --help lists is documented in the manual page,
# and the page has its section on the script language.
set -euo pipefail
game=$1
page=$2
missing=()
for flag in $("$game" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "^\.B[IR]* ${flag//-/\\\\-}\b" "$page" || missing+=("$flag")
done
[ ${#missing[@]} -eq 0 ] || { echo "man page test: $page does not document ${missing[*]}" >&2; exit 1; }
grep -q '^\.SH SCRIPTS' "$page" || { echo "man page test: $page has no SCRIPTS section" >&2; exit 1; }
echo "man page test: every flag of --help documented, and the script language"
