#!/usr/bin/env bash
# desktop_play_test.sh: a mouse player at the real window: a --scale too large for the desktop
# shrinks to the largest that fits and says so; the menus' highlight follows the mouse, so one click
# each opens Options and switches the sound off; the time the game is stopped (SIGSTOP, SIGCONT)
# is no game time: no recorded frame step holds it.
# Usage: desktop_play_test.sh GAME XTOOL DATA_FOLDER
set -u
game=$1
xtool=$2
data=$3

. "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$work/desk/Data" "$work/desk/Log"
cp -r "$data/." "$work/desk/Data/"

# The virtual desktop is 1280 x 1024: scale 3 (720 x 960) is the largest that fits.
"$game" --data "$work/desk" --scale 16 --seed 3 --record "$work/rec.txt" >"$work/game.log" 2>&1 &
gpid=$!
await_window "$work/game.log"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "720x960" ] || fail "--scale 16 on a 1280 x 1024 desktop opened a $geometry window, not 720x960"
grep -q -- "--scale 16 does not fit the desktop (1280 x 1024); using 3" "$work/game.log" ||
  fail "the smaller scale was not said: $(cat "$work/game.log")"
echo "--scale 16 became 3: $(cat "$work/game.log")"

# The main menu waits from about 8.5 s on. Options (screen 120, 217) and then sound off (120, 173),
# one click each at scale 3; the mouse is moved there first, as a player's hand would.
xdotool windowfocus --sync "$window"
sleep 10
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool click --window "$window" 1
}
click 360 651
sleep 2
click 360 519
sleep 1.5
kill -0 "$gpid" 2>/dev/null || fail "the game ended after two clicks"
[ -e "$work/desk/Data/Sound.dat" ] || fail "one click each on Options and sound off did not switch the sound off"
[ "$(od -An -tx1 "$work/desk/Data/Sound.dat" | tr -d ' \n')" = "00000000" ] ||
  fail "Sound.dat holds $(od -An -tx1 "$work/desk/Data/Sound.dat"), not the sound off"
echo "one click per menu item: Options opened and the sound was switched off"

# Stopped for two seconds, as a shell's Ctrl+Z and fg would: the game runs on without that time.
kill -STOP "$gpid"
sleep 2
kill -CONT "$gpid"
sleep 1
"$xtool" close "$window" || fail "cannot close the window"
await_end "when its window closed"
[ "$status" -eq 0 ] || fail "the game ended with $status: $(cat "$work/game.log")"
grep -q '^hover ' "$work/rec.txt" || fail "the recording holds no hover"
longest=$(awk '$1 == "frames" { for (i = 2; i <= NF; i++) if ($i > m) m = $i } END { print m + 0 }' "$work/rec.txt")
[ "$longest" -lt 1000 ] || fail "a frame step of $longest ms: the stopped time counted"
echo "the longest frame step is $longest ms"
echo "PASS"
