#!/usr/bin/env bash
# scripts/saved-game-cost.sh BUILD: the instructions (callgrind) of a start that reaches the level
# choice and ends, once with a saved game of the game's own, once with a "Continue.dat" whose good
# header is padded to a sparse gigabyte. The padded one is refused by its size: the two starts cost
# about the same (the check once read and summed the whole file: 66 times the instructions).
set -euo pipefail
build=${1:-build}
game=$(realpath "$build/velmarine")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
walk='wait 5\ntap 120 160\nwait 1.5\ntap 120 109\nwait 2\n'
for run in normal padded; do
  mkdir -p "$work/$run"
  cp -r "$build/Data" "$work/$run/"
  rm -f "$work/$run"/Data/*.dat "$work/$run"/Data/*.tmp
  # A level 1 left at once through the quit question: the game's own saved game.
  printf "${walk}tap 120 118\nwait 2\ntap 215 310\nwait 0.5\ntap 72 174\nwait 1\n" > "$work/$run/save.txt"
  (cd "$work/$run" && "$game" --headless --seed 7 --script save.txt --data . 2>/dev/null)
  [ -s "$work/$run/Data/Continue.dat" ] || { echo "no saved game was written" >&2; exit 1; }
  printf "${walk}" > "$work/$run/choice.txt"
done
truncate -s 1G "$work/padded/Data/Continue.dat"
for run in normal padded; do
  (cd "$work/$run" && valgrind --tool=callgrind --callgrind-out-file=callgrind.out \
    "$game" --headless --seed 7 --script choice.txt --data . >/dev/null 2>callgrind.err)
  ir=$(grep -m1 '^summary:' "$work/$run/callgrind.out" | awk '{print $2}')
  gone=$([ -e "$work/$run/Data/Continue.dat" ] && echo kept || echo deleted)
  echo "$run: $ir instructions, the saved game $gone"
  eval "ir_$run=$ir"
done
awk -v n="$ir_normal" -v p="$ir_padded" 'BEGIN { printf "padded / normal: %.3f\n", p / n; exit !(p <= 2 * n) }'
