#!/bin/sh
# replay-cost.sh [BUILD]: instructions (callgrind) of verifying one level recording, reading included,
# beside the level rules' own updates over the same frames; fails when verifying costs above 1.5 times.
set -eu
build=${1:-build}
bench=$build/bench_rules
runs=10
[ -x "$bench" ] || { echo "replay-cost: no $bench (make build)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "replay-cost: needs valgrind" >&2; exit 2; }

count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="*$1*" "$bench" --runs=$runs 2>&1 |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
rules=$(count RunRulesUpdates)
verify=$(count RunVerification)
[ -n "$rules" ] && [ -n "$verify" ] || { echo "replay-cost: callgrind gave no counts" >&2; exit 1; }
awk -v r="$rules" -v v="$verify" -v n=$runs 'BEGIN {
  printf "rules updates: %d instructions a level; verification (read + replay): %d; ratio %.3f (at most 1.5)\n",
         r / n, v / n, v / r
  exit (v > 1.5 * r) ? 1 : 0 }'
