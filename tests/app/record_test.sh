#!/usr/bin/env bash
# record_test.sh: a desktop session played by xdotool on a virtual X server and recorded with
# --record replays headless to the same frames: every screenshot taken with F12 on the desktop
# equals, byte for byte, the one the replay takes at the same moment.
# Usage: record_test.sh GAME XTOOL DATA_FOLDER
set -u
game=$1
xtool=$2
data=$3

. "$(dirname "$0")/xvfb_session.sh"
# The replay starts from the same files as the session: a copy of the same data folder.
for folder in desk replay; do
  mkdir -p "$work/$folder/Data"
  cp -r "$data/." "$work/$folder/Data/"
done

# No --seed: the recording picks the seed and writes it down.
"$game" --data "$work/desk" --scale 2 --record "$work/session.txt" >"$work/game.log" 2>&1 &
gpid=$!
await_window "$work/game.log"
xdotool windowfocus --sync "$window"

# The title gives way to the main menu; start opens the level choice, start again begins level 1.
# Then taps on a stone, a drag across the board, the quit question by Escape, and a screenshot at
# each stage. Waits are generous: the recording holds whatever timing the frames really had.
sleep 9
xdotool key --window "$window" Return
sleep 2
xdotool key --window "$window" Return
sleep 4
xdotool mousemove --window "$window" 240 224 click 1
sleep 0.3
xdotool mousemove --window "$window" 240 224 click 1
sleep 0.5
xdotool key --window "$window" F12
xdotool mousemove --window "$window" 100 300 mousedown 1
for x in 140 180 220 260; do xdotool mousemove --window "$window" "$x" 340; sleep 0.05; done
xdotool mouseup 1
sleep 0.3
xdotool key --window "$window" Escape
sleep 0.5
xdotool key --window "$window" F12
sleep 0.2
"$xtool" close "$window" || fail "cannot close the window"
await_end "when its window closed"
[ "$status" -eq 0 ] || fail "the recording game ended with $status: $(cat "$work/game.log")"

script="$work/session.txt"
for line in '^seed [0-9]+$' '^frames [0-9 ]+$' '^(key|press) start$' '^(tap|stylus down) ' '^stylus move ' \
            '^(key|press) a$' '^shot session-1-replay.png$' '^shot session-2-replay.png$' '^quit$'; do
  grep -Eq "$line" "$script" || fail "the recording has no line like '$line':
$(grep -v '^frames' "$script")"
done
[ -s "$work/session-1.png" ] && [ -s "$work/session-2.png" ] || fail "F12 wrote no screenshot: $(cat "$work/game.log")"

# The replay needs nothing but the script: its seed and frame steps are in it.
mkdir "$work/out"
(cd "$work/out" && "$game" --headless --script "$script" --data "$work/replay") >"$work/replay.log" 2>&1 ||
  fail "the replay failed: $(cat "$work/replay.log")"
for n in 1 2; do
  cmp -s "$work/session-$n.png" "$work/out/session-$n-replay.png" ||
    fail "screenshot $n of the replay differs from the desktop's"
done
cmp -s "$work/session-1.png" "$work/session-2.png" && fail "the two screenshots show the same frame"
echo "PASS: $(grep -c '' "$script") lines replayed to the same frames"
