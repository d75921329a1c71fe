#!/usr/bin/env bash
# online_test.sh: the game's online scores against a real velmarine-scores on a free loopback port
# (its embedded SQLite store): no socket and no name lookup without "Data/Online.cfg"; with it, a
# scripted level goes into the outbox, stays there while the service is down (across game runs), is
# accepted with the score the game showed when the service is back, and its rank is on the high
# score page; a refused level shows its reason. (A silent or slow service at the window's close:
# online_window_test.sh.)
# Usage: online_test.sh GAME SERVER DATA_FOLDER SOURCE_FOLDER
set -u
game=$1
server=$2
data=$3
src=$4

fail() { echo "FAIL: $*"; exit 1; }
# Under the leak checker, what the system's libraries keep is not the game's.
export LSAN_OPTIONS="suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
[ -e "$data/std.gan" ] || fail "no data pack in $data: build everything first"
work=$(mktemp -d /tmp/vm-online-XXXXXX)
chmod 0777 "$work"
spid=""
cleanup() {
  [ -n "$spid" ] && kill -KILL "$spid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -m 0777 "$work/store"
# The server refuses to run as root: as root, it runs as nobody.
run_server() {
  if [ "$(id -u)" = 0 ]; then
    exec setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$server" "$@"
  else
    exec "$server" "$@"
  fi
}
# start_server OFFSET: the service on the one store, its clock OFFSET seconds ahead (a level's 303 s
# need not be waited out).
start_server() {
  printf 'port = %s\ndatabase = sqlite\nsqlite_path = %s/store/scores.db\nclock_offset_seconds = %s\n' \
    "$port" "$work" "$1" >"$work/store/scores.conf"
  cd "$work/store"
  run_server --config "$work/store/scores.conf" >>"$work/store/server.log" 2>&1 &
  cd - >/dev/null
  spid=$!
  for _ in $(seq 200); do
    curl -fs "http://127.0.0.1:$port/v1/health" >/dev/null 2>&1 && return 0
    kill -0 "$spid" 2>/dev/null || fail "the server did not start: $(cat "$work/store/server.log")"
    sleep 0.05
  done
  fail "the server did not answer its health check"
}
stop_server() {
  kill -TERM "$spid" 2>/dev/null
  wait "$spid" 2>/dev/null
  spid=""
}
# folder NAME [ADDRESS]: a fresh program folder with the data pack, a log folder and, given an
# address, the online file.
folder() {
  mkdir -p "$work/$1/Log"
  cp -r "$data" "$work/$1/Data"
  [ $# -gt 1 ] && printf '# the test service\naddress = %s\n' "$2" >"$work/$1/Data/Online.cfg"
  return 0
}
# play NAME SCRIPT [WRAPPER...]: a headless run in the folder, the log of this run alone kept.
play() {
  local name=$1 script=$2
  shift 2
  rm -f "$work/$name"/Log/*
  (cd "$work/$name" && "$@" "$game" --headless --seed 7 --data "$work/$name" --script "$script") \
    >"$work/$name.out" 2>&1 || fail "the game ended badly in $name: $(cat "$work/$name.out")"
  cat "$work/$name"/Log/* >"$work/$name.log" 2>/dev/null
}
entries() { echo $(($(wc -l <"$work/$1/Data/OnlineOutbox.dat") - 1)); }
level="$src/tests/scripts/level_record.txt"
printf 'wait 5\ntap 120 160\nwait 2\nkey down\nkey start\nwait 3\nshot page.png\n' >"$work/visit.txt"
visit="$work/visit.txt"

# Without the file: no internet socket, no name lookup (seen from outside, by the system calls).
if command -v strace >/dev/null 2>&1; then
  folder plain
  # The leak checker cannot run under a tracer: off for the traced runs only.
  play plain "$level" env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -qq -e trace=socket,connect,openat \
    -o "$work/plain.trace"
  if grep -E 'AF_INET|resolv\.conf|nsswitch\.conf|/etc/hosts|gai\.conf' "$work/plain.trace"; then
    fail "a game without Data/Online.cfg touched the network"
  fi
  echo "without the file: no AF_INET/AF_INET6 socket, no name lookup ($(wc -l <"$work/plain.trace") calls traced)"
else
  echo "strace missing: the no-network check is left out"
fi

# A level on a stage: the service (its clock not yet past the level) says it came too soon, so the
# level stays in the outbox.
start_server 0
folder g "http://127.0.0.1:$port"
# Tables any score beats: the stage's seed, the service's draw, decides the level's score, and the
# level must end in the name entry whatever it is.
python3 -c "
import struct, sys
sys.stdout.buffer.write(b''.join(struct.pack('<i', 3) + b'QTX' + struct.pack('<i', s) for t in range(3) for s in range(1, 6)))
" >"$work/g/Data/Highscore.dat"
if command -v strace >/dev/null 2>&1; then
  # The same trace sees the client's socket when the file is there.
  play g "$level" env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -qq -e trace=socket,connect,openat \
    -o "$work/g.trace"
  grep -q 'AF_INET' "$work/g.trace" || fail "the trace does not see the online client's socket"
else
  play g "$level"
fi
score=$(sed -n 's/.*level finished with score \([0-9]*\), in the outbox.*/\1/p' "$work/g.log")
[ -n "$score" ] || fail "no staged level finished: $(cat "$work/g.log")"
[ "$(entries g)" = 1 ] || fail "the outbox holds $(entries g) levels, not 1"
[ "$(stat -c %a "$work/g/Data/OnlinePlayer.dat")" = 600 ] || fail "the player file is not mode 0600"
grep -q '"player"' "$work/g/Data/OnlinePlayer.dat" && fail "the player file holds JSON, not the id and token"

# Keeping the recording changes nothing: the same level played offline on the stage's seed (given
# on the command line) writes the very recording the outbox holds, the same frames and the same files.
folder same "http://127.0.0.1:$port"
sed -e 's/^wait 3 .*# the board fills$/&\nshot mid.png/' "$level" >"$work/shots.txt"
printf 'shot end.png\n' >>"$work/shots.txt"
play same "$work/shots.txt"
read -r stage seed <<<"$(python3 -c "
import base64, struct, sys
line = open('$work/same/Data/OnlineOutbox.dat').read().splitlines()[1]
data = base64.b64decode(line.split(' ', 1)[1]); n = data[7]
print(data[8:8 + n].decode(), struct.unpack('<I', data[9 + n:13 + n])[0])")"
[ -n "$seed" ] || fail "no staged level in the outbox"
folder alone
(cd "$work/alone" && "$game" --headless --seed 7 --data "$work/alone" --script "$work/shots.txt" --stage-seed "$seed" \
  --stage-id "$stage" --level-record "$work/alone.vmlr") >/dev/null 2>&1 || fail "the offline replay of the stage failed"
python3 -c "
import base64, sys
kept = base64.b64decode(open('$work/same/Data/OnlineOutbox.dat').read().splitlines()[1].split(' ', 1)[1])
sys.exit(0 if kept == open('$work/alone.vmlr', 'rb').read() else 1)" || fail "the outbox's recording is not the offline one"
for f in mid.png end.png Data/Highscore.dat; do
  cmp -s "$work/same/$f" "$work/alone/$f" || fail "$f differs between the online level and the same stage offline"
done
echo "the staged level (seed $seed) is byte for byte the same offline: recording, screenshots, high scores"

# The service down: a new run keeps the level, and the page shows no line (exactly the page of a
# game without the file and the same tables).
stop_server
play g "$visit"
grep -q "cannot be reached" "$work/g.log" || fail "the unreachable service was not said: $(cat "$work/g.log")"
[ "$(entries g)" = 1 ] || fail "the outbox lost its level while the service was down"
cp "$work/g/page.png" "$work/offline.png"
folder ref
cp "$work/g/Data/Highscore.dat" "$work/ref/Data/"
play ref "$visit"
cmp -s "$work/ref/page.png" "$work/offline.png" || fail "the page with the service down differs from the page without the file"

# The service back, its clock past the level: the outbox is sent at start-up and the page shows the rank.
cp "$work/g/Data/OnlineOutbox.dat" "$work/outbox.kept"
start_server 400
play g "$visit"
grep -q "level accepted, World #1 of 1, today #1" "$work/g.log" || fail "not accepted: $(cat "$work/g.log")"
[ "$(entries g)" = 0 ] || fail "the outbox kept an accepted level"
curl -fs "http://127.0.0.1:$port/v1/boards/1/top" | grep -q "\"score\":$score}" ||
  fail "the board does not hold the score the game showed ($score)"
# Registered as QTX (no name typed yet); the name typed at the level's end, kept in the player file,
# renamed the player in the background (in the run it was typed in or the next).
curl -fs "http://127.0.0.1:$port/v1/boards/1/top" | grep -q '"name":"REPLAY"' ||
  fail "the board does not show the name typed: $(curl -fs "http://127.0.0.1:$port/v1/boards/1/top")"
cmp -s "$work/g/page.png" "$work/offline.png" && fail "the page shows no rank line"
cp "$work/g/page.png" "$work/ranked.png"
echo "level accepted with score $score, World #1 on the page"

# The same level claimed with another score: refused for good, its reason on the page.
awk 'NR == 1 { print; next } { $1 = $1 + 1; print }' "$work/outbox.kept" >"$work/g/Data/OnlineOutbox.dat"
play g "$visit"
grep -q "level refused" "$work/g.log" || fail "the changed claim was not refused: $(cat "$work/g.log")"
[ "$(entries g)" = 0 ] || fail "the outbox kept a refused level"
cmp -s "$work/g/page.png" "$work/ranked.png" && fail "the page shows no refusal"
cmp -s "$work/g/page.png" "$work/offline.png" && fail "the page shows no refusal line"
echo "refused: $(sed -n 's/.*level refused //p' "$work/g.log")"

# send = no: nothing is sent and no player registered, but the level learns where it would stand.
folder reader "http://127.0.0.1:$port"
printf 'send = no\n' >>"$work/reader/Data/Online.cfg"
{ cat "$level"; printf 'shot page.png\n'; } >"$work/read.txt"
play reader "$work/read.txt"
grep -Eq "would stand World #[12] of 2, today #[12]$" "$work/reader.log" || fail "send = no read no rank: $(cat "$work/reader.log")"
[ -e "$work/reader/Data/OnlinePlayer.dat" ] || [ -e "$work/reader/Data/OnlineOutbox.dat" ] &&
  fail "send = no registered a player or kept an outbox"
folder unread
play unread "$work/read.txt"
cmp -s "$work/reader/page.png" "$work/unread/page.png" && fail "the page of send = no shows no rank line"
echo "send = no: $(sed -n 's/.*would stand //p' "$work/reader.log")"
if [ -n "${VM_ONLINE_SHOTS:-}" ]; then
  cp "$work/ranked.png" "$work/g/page.png" "$VM_ONLINE_SHOTS/"
  cp "$work/reader/page.png" "$VM_ONLINE_SHOTS/would-stand.png"
fi
stop_server

echo "PASS"
