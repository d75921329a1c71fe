#!/usr/bin/env bash
# online-frames.sh: the longest frame of a whole level in the window, with "Data/Online.cfg" pointing
# at a service that cannot be reached, accepts and never answers, or answers slowly, side by side with
# the same game without the file. Each game runs on its own virtual X server; a click on Play and one
# on level 1 start the level; the frame steps come from the game's own --record file.
#   scripts/online-frames.sh BUILD [SECONDS] [silent|unreachable|slow]
#   (SECONDS of level: 310 plays it to its end; slow: each answer, a 503, comes after 4 s)
set -u
build=$(cd "$1" && pwd)
seconds=${2:-310}
mode=${3:-silent}
work=$(mktemp -d /tmp/vm-online-frames-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
case $mode in
  silent)
    python3 -c "
import socket
s = socket.socket(); s.bind(('127.0.0.1', $port)); s.listen(16); held = []
while True: held.append(s.accept()[0])
" &
    pids+=($!) ;;
  slow)
    python3 -c "
import http.server, socketserver, time
class Slow(http.server.BaseHTTPRequestHandler):
    def answer(self):
        time.sleep(4)
        self.send_response(503); self.send_header('Content-Length', '0'); self.end_headers()
    do_GET = do_POST = do_PATCH = answer
    def log_message(self, *a): pass
socketserver.ThreadingTCPServer(('127.0.0.1', $port), Slow).serve_forever()
" &
    pids+=($!) ;;
  unreachable) ;;  # nothing listens on the port
  *) fail "mode: silent, unreachable or slow, not $mode" ;;
esac

start_game() {  # NAME: its folder, X server and game; sets the window id in $NAME.window
  local name=$1
  mkdir -p "$work/$name/Log" "$work/$name.run"
  chmod 700 "$work/$name.run"
  cp -r "$build/Data" "$work/$name/Data"
  [ "$name" = online ] && printf 'address = http://127.0.0.1:%s\n' "$port" >"$work/$name/Data/Online.cfg"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/$name.display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/$name.display" ] && break; sleep 0.1; done
  local display=":$(head -1 "$work/$name.display")"
  DISPLAY=$display XDG_RUNTIME_DIR="$work/$name.run" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
    "$build/velmarine" --data "$work/$name" --seed 3 --record "$work/$name.rec" >"$work/$name.out" 2>&1 &
  pids+=($!)
  echo $! >"$work/$name.pid"
  echo "$display" >"$work/$name.displayname"
}
click() {  # NAME X Y
  local display
  display=$(cat "$work/$1.displayname")
  local window
  window=$(DISPLAY=$display timeout 20 xdotool search --sync --name '^Kestan Velmarine II$' | head -1)
  DISPLAY=$display xdotool mousemove --window "$window" "$2" "$3"
  sleep 0.2
  DISPLAY=$display xdotool click --window "$window" 1
}
start_game plain
start_game online
sleep 10          # the loading scene and the title; a click skips the title
for name in plain online; do click $name 120 160; done
sleep 2
for name in plain online; do click $name 120 109; done   # Play
sleep 2
for name in plain online; do click $name 120 118; done   # level 1
sleep "$seconds"
for name in plain online; do kill -TERM "$(cat "$work/$name.pid")"; done
sleep 3
for name in plain online; do
  [ -s "$work/$name.rec" ] || fail "$name: no recording: $(cat "$work/$name.out")"
  longest=$(awk '$1 == "frames" { for (i = 2; i <= NF; i++) { n++; if ($i > m) m = $i } } END { print m + 0, n + 0 }' "$work/$name.rec")
  # A level left before its end is saved ("QTX " tag); one played to its end files or asks for a score.
  if [ "$(head -c 4 "$work/$name/Data/Continue.dat" 2>/dev/null)" = "QTX " ]; then state="left in play (saved)"
  elif [ -e "$work/$name/Data/Highscore.dat" ] || [ -e "$work/$name/Data/Continue.dat" ]; then state="played to its end"
  else state="never started"; fi
  echo "$name ($mode): longest frame step and frames: $longest; the level: $state"
done
grep -h "Online scores" "$work"/online/Log/* | head -3
