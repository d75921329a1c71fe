#!/usr/bin/env bash
# record_test.sh: a desktop session played by xdotool on a virtual X server and recorded with
# --record replays headless to the same frames: every screenshot taken with F12 on the desktop
# equals, byte for byte, the one the replay takes at the same moment.
# Given the score server, the session plays with "Data/Online.cfg" naming it, on the stage the
# service drew, and the replay runs without the file and without the service: the recorded
# "stage-seed" gives its level the same stones.
# Usage: record_test.sh GAME XTOOL DATA_FOLDER [SERVER]
set -u
game=$1
xtool=$2
data=$3
server=${4:-}

. "$(dirname "$0")/xvfb_session.sh"
# The replay starts from the same files as the session: a copy of the same data folder.
for folder in desk replay; do
  mkdir -p "$work/$folder/Data"
  cp -r "$data/." "$work/$folder/Data/"
done
if [ -n "$server" ]; then
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  chmod 0711 "$work"  # the server, as nobody, reaches its store
  mkdir -m 0777 "$work/store"
  printf 'port = %s\ndatabase = sqlite\nsqlite_path = %s/store/scores.db\n' "$port" "$work" >"$work/store/scores.conf"
  # The server refuses to run as root: as root, it runs as nobody.
  as=()
  [ "$(id -u)" = 0 ] && as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  (cd "$work/store" && exec "${as[@]}" "$server" --config "$work/store/scores.conf") >"$work/server.log" 2>&1 &
  spid=$!
  trap 'kill -KILL "$spid" 2>/dev/null; cleanup' EXIT
  for _ in $(seq 200); do
    curl -fs "http://127.0.0.1:$port/v1/health" >/dev/null 2>&1 && break
    kill -0 "$spid" 2>/dev/null || fail "the server did not start: $(cat "$work/server.log")"
    sleep 0.05
  done
  printf 'address = http://127.0.0.1:%s\n' "$port" >"$work/desk/Data/Online.cfg"
  mkdir -p "$work/desk/Log"
fi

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

if [ -n "$server" ]; then
  grep -q "Online scores on" "$work"/desk/Log/* || fail "the session did not start its online scores"
  grep -Eq '^stage-seed [0-9]+$' "$script" || fail "the recording has no stage-seed line"
  kill -KILL "$spid" 2>/dev/null
fi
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
