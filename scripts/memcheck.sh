#!/usr/bin/env bash
# memcheck.sh: one whole headless playthrough (the walk-through script) under Valgrind memcheck;
# fails on any leak, any invalid access or use of uninitialised memory, and on a status other than 0.
#   scripts/memcheck.sh [BUILD]     BUILD (default build) holds velmarine and its generated Data/
set -uo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
script=tests/scripts/walkthrough.txt
work=$build/memcheck-run
log=$work/valgrind.log
[ -x "$build/velmarine" ] && [ -f "$build/Data/std.gan" ] || { echo "memcheck: build the game and its data first (make build)" >&2; exit 2; }

rm -rf "$work" && mkdir -p "$work" && cp -r "$build/Data" "$work/"
echo "memcheck: $script under Valgrind memcheck (about a minute); report in $log"
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --error-exitcode=99 \
  --log-file="$log" "$build/velmarine" --headless --seed 7 --data "$work" --script "$script"
status=$?
grep -E "ERROR SUMMARY|in use at exit|definitely lost|indirectly lost|possibly lost|All heap blocks" "$log" | sed 's/^==[0-9]*== */  /'
case $status in
  0) echo "memcheck: passed" ;;
  99) echo "memcheck: FAILED: Valgrind found errors (see $log)"; exit 1 ;;
  *) echo "memcheck: FAILED: the game ended with status $status"; exit 1 ;;
esac
