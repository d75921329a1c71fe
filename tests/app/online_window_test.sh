#!/usr/bin/env bash
# online_window_test.sh: the game in a real window with "Data/Online.cfg" naming a service that
# accepts and never answers, or one that answers each request only after 4 s: closing the window
# while a request is under way ends the game within a second, with status 0.
# Usage: online_window_test.sh GAME XTOOL DATA_FOLDER
set -u
game=$1
xtool=$2
data=$3

. "$(dirname "$0")/xvfb_session.sh"
lpid=""
trap 'kill -KILL $lpid 2>/dev/null; cleanup' EXIT

for mode in silent slow; do
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  # Each accepted connection is noted in $work/$mode.accepted; the listener ends by itself.
  python3 - "$mode" "$port" "$work/$mode.accepted" <<'EOF' &
import socket, sys, threading, time
mode, port, note = sys.argv[1], int(sys.argv[2]), sys.argv[3]
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", port)); s.listen(16); s.settimeout(1)
held = []
def slow(c):
    time.sleep(4)
    try: c.sendall(b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n")
    except OSError: pass
end = time.time() + 60
while time.time() < end:
    try: c = s.accept()[0]
    except OSError: continue
    open(note, "a").write("accepted\n")
    held.append(c)
    if mode == "slow": threading.Thread(target=slow, args=(c,), daemon=True).start()
EOF
  lpid=$!
  mkdir -p "$work/$mode/Log"
  cp -r "$data" "$work/$mode/Data"
  printf 'address = http://127.0.0.1:%s\n' "$port" >"$work/$mode/Data/Online.cfg"
  "$game" --data "$work/$mode" --seed 3 >"$work/$mode.log" 2>&1 &
  gpid=$!
  await_window "$work/$mode.log"
  for _ in $(seq 50); do [ -s "$work/$mode.accepted" ] && break; sleep 0.1; done
  [ -s "$work/$mode.accepted" ] || fail "$mode: the game asked the service nothing: $(cat "$work/$mode.log")"
  sleep 1  # the request under way: a silent service never answers it, a slow one not for 4 s
  start=$(date +%s%3N)
  "$xtool" close "$window" || fail "$mode: cannot close the window"
  await_end "when its window closed ($mode service)"
  took=$(($(date +%s%3N) - start))
  [ "$status" -eq 0 ] || fail "$mode: the game ended with $status: $(cat "$work/$mode.log")"
  [ "$took" -lt 1000 ] || fail "$mode: the game took $took ms to end after its window closed"
  echo "$mode service: the game ended $took ms after its window closed"
  kill -KILL "$lpid" 2>/dev/null
  wait "$lpid" 2>/dev/null
  lpid=""
done
echo "PASS"
