#!/usr/bin/env bash
# desktop_test.sh: the real game in a window on a virtual X server: the window shows the game's own
# frame, a click and keys reach the game, a second start only raises the window (and gives up on a
# stopped game or one of another session within the time limit), and closing the window, SIGTERM,
# SIGHUP or SIGQUIT shuts the game down with status 0.
# Usage: desktop_test.sh GAME XTOOL DATA_FOLDER
set -u
game=$1
xtool=$2
data=$3

. "$(dirname "$0")/xvfb_session.sh"
for folder in desk ref; do
  mkdir -p "$work/$folder/Data" "$work/$folder/Log"
  cp -r "$data/." "$work/$folder/Data/"
done

# What the game draws after a second: taken from a headless run of the same game.
printf 'wait 1\nshot %s/ref.png\n' "$work" >"$work/ref.txt"
"$game" --headless --seed 3 --script "$work/ref.txt" --data "$work/ref" || fail "headless reference run failed"

"$game" --data "$work/desk" --scale 2 --seed 3 >"$work/game.log" 2>&1 &
gpid=$!
await_window "$work/game.log"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "480x640" ] || fail "window is $geometry, not 480x640 at scale 2"

# The loading frame stays up for four seconds: one grab must match it, pixel block for pixel block.
matched=""
for _ in $(seq 40); do
  if "$xtool" compare "$window" "$work/ref.png" >"$work/compare.log" 2>&1; then matched=yes; break; fi
  sleep 0.1
done
[ -n "$matched" ] || fail "the window never showed the game's frame: $(cat "$work/compare.log")"
now() { date +%s%3N; }  # milliseconds
shown=$(now)
echo "window shows the game's frame: $(cat "$work/compare.log")"

# A second start raises the running window and ends at once with 0; the first keeps running.
timeout 10 "$game" --data "$work/desk" >"$work/second.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "second start ended with $status: $(cat "$work/second.log")"
kill -0 "$gpid" 2>/dev/null || fail "the first game ended when the second started"

# With the first game stopped (as Ctrl-Z does), a start gives up within the time limit, says so and
# ends with 1; five starts fill no queue that makes a later one hang.
kill -STOP "$gpid"
stopped_at=$(date +%s%3N)
for start in 1 2 3 4 5; do
  begun=$(date +%s%3N)
  timeout 10 "$game" --data "$work/desk" >"$work/stopped.log" 2>&1
  status=$?
  took=$(($(date +%s%3N) - begun))
  [ "$status" -eq 1 ] || { kill -CONT "$gpid"; fail "start $start against a stopped game ended with $status"; }
  [ "$took" -lt 2000 ] || { kill -CONT "$gpid"; fail "start $start against a stopped game took $took ms"; }
  grep -q "does not answer" "$work/stopped.log" || { kill -CONT "$gpid"; fail "start $start said: $(cat "$work/stopped.log")"; }
done
kill -CONT "$gpid"
# The game's clock leaves the stopped time out: so do the waits below.
shown=$((shown + $(date +%s%3N) - stopped_at))
echo "a start against a stopped game ends in $took ms with 1: $(cat "$work/stopped.log")"

# A start of another session (another runtime folder) over the same state folder meets the lock
# beside the state files: it cannot raise the window, says so and ends with 1.
mkdir -m 700 "$work/run2"
XDG_RUNTIME_DIR="$work/run2" timeout 10 "$game" --data "$work/desk" >"$work/session.log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a start from another runtime folder ended with $status: $(cat "$work/session.log")"
grep -q "cannot be reached from here" "$work/session.log" || fail "a start from another runtime folder said: $(cat "$work/session.log")"
kill -0 "$gpid" 2>/dev/null || fail "the first game ended when a start of another session came"

# Into a level by keys, as a player would: the title gives way to the main menu after its
# animation, start opens the level choice, start again begins level 1; then a stone is tapped.
after() {  # until N ms after the loading frame showed
  local ms=$((shown + $1 - $(now)))
  [ "$ms" -gt 0 ] && sleep "$((ms / 1000)).$(printf %03d $((ms % 1000)))"
}
into_level() {  # start twice by keys, once the title has given way: level 1 begins (or is continued)
  xdotool windowfocus --sync "$window"
  after 9000
  xdotool key --window "$window" Return
  after 11000
  xdotool key --window "$window" Return
  after 13000
}
into_level
xdotool mousemove --window "$window" 240 340 click 1
sleep 0.5
kill -0 "$gpid" 2>/dev/null || fail "the game ended after keys and a click"
[ -e "$work/desk/Data/Continue.dat" ] && fail "a saved game exists before the level was left"

# Closing the window is the window's end: shut-down runs (the level is left, so it is saved) and
# the program ends with 0.
"$xtool" close "$window" || fail "cannot close the window"
await_end "when its window closed"
[ "$status" -eq 0 ] || fail "the game ended with $status: $(cat "$work/game.log")"
[ -e "$XDG_RUNTIME_DIR/velmarine.sock" ] && fail "the single-instance socket was left behind"
[ -s "$work/desk/Data/Continue.dat" ] || fail "closing the window during a level saved no game"

# SIGTERM, and SIGHUP (the terminal closed) and SIGQUIT the same way, shut down as the window's end
# does. Start again and continue the saved game by keys (the level reads the save and deletes it),
# then stop the game with the signal.
# A background job of a script starts with SIGQUIT ignored, which the game keeps: restore it here.
for signal in TERM HUP QUIT; do
  env --default-signal=QUIT "$game" --data "$work/desk" --scale 2 --seed 3 >"$work/term.log" 2>&1 &
  gpid=$!
  await_window "$work/term.log"
  shown=$(now)
  into_level
  [ -e "$work/desk/Data/Continue.dat" ] && fail "the saved game was not continued: $(cat "$work/term.log")"
  kill -"$signal" "$gpid"
  await_end "on SIG$signal"
  [ "$status" -eq 0 ] || fail "the game ended on SIG$signal with $status: $(cat "$work/term.log")"
  [ -e "$XDG_RUNTIME_DIR/velmarine.sock" ] && fail "SIG$signal left the single-instance socket behind"
  [ -s "$work/desk/Data/Continue.dat" ] || fail "SIG$signal during a level saved no game"
  echo "SIG$signal during a level: the game saved and ended with 0"
done
echo "PASS"
