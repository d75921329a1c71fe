# xvfb_session.sh: sourced by the desktop tests: a scratch folder `work`, a virtual X server on a
# display nobody uses (so tests run side by side), the game's environment for it, and `fail`.
# Expects `game`, `xtool` and `data` set; leaves `gpid` for the test's game, killed at exit, and
# await_window / await_end to wait for its window and its end. Without a virtual X server (XVFB
# names it, Xvfb by default) the test ends with status 77: CTest shows it skipped.

fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
xvfb=${XVFB:-Xvfb}
command -v "$xvfb" >/dev/null 2>&1 || skip "$xvfb is not installed"
command -v xdotool >/dev/null 2>&1 || fail "xdotool is not installed"

work=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number and tells it once it answers.
"$xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xpid" 2>/dev/null || skip "Xvfb cannot start here: $(tail -1 "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || skip "Xvfb does not answer"
export DISPLAY=":$(head -1 "$work/display")"
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"

export SDL_AUDIODRIVER=dummy
# A virtual server has no graphics card: draw in software. (Mesa's software GL driver also keeps
# memory it never frees once unloaded, which the leak checker would lay at the game's door.)
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
# Under the leak checker, what the system's libraries keep is not the game's.
export LSAN_OPTIONS="suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
[ -e "$data/std.gan" ] || fail "no data pack in $data: build everything first"

# Sets `window` to the game's window once it shows; LOG (the game's output) tells why when it does not.
await_window() {
  window=$(timeout 20 xdotool search --sync --name '^Kestan Velmarine II$' | head -1)
  [ -n "$window" ] || fail "no window titled Kestan Velmarine II; game said: $(cat "$1")"
}

# Gives the game `gpid` ten seconds to end (failing with "the game did not end WHEN"), then sets
# `status` to its exit status and clears `gpid`.
await_end() {
  for _ in $(seq 100); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$gpid" 2>/dev/null && fail "the game did not end $1"
  wait "$gpid"
  status=$?
  gpid=""
}
