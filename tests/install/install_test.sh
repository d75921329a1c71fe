#!/usr/bin/env bash
# install_test.sh BUILD SCRIPT PREFIX: installs the build into a scratch prefix and plays the installed game
# as a user who cannot write the pack (nobody when run as root, else the pack made read-only): the
# walk-through's new high score must land in that user's state folder, the pack stay as it was, and
# a state folder that cannot be written be reported once while the game plays on; with no pack at
# all the game says where it looked and ends with status 1.
set -euo pipefail
build=$1
script=$2
compiled=$3/share/games/velmarine  # the pack's path compiled in, looked at last

root=$(mktemp -d /tmp/velmarine-install.XXXXXX)
trap 'chmod -R u+w "$root" 2>/dev/null; rm -rf "$root"' EXIT
chmod 755 "$root"
cmake --install "$build" --prefix "$root/usr" >/dev/null
pack=$root/usr/share/games/velmarine
game=$root/usr/games/velmarine
cp "$script" "$root/walk.txt"
chmod -R a+rX "$root"

fail() { echo "install test: $*" >&2; exit 1; }

# As whom the game runs: another user when we are root (root ignores permission bits).
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  as_player=(setpriv --reuid 65534 --regid 65534 --clear-groups)
else
  chmod -R a-w "$pack"
fi
play() {  # play HOME: the walk-through as the player, standard error into $root/err
  (cd "$1" && env -i HOME="$1" PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy "${as_player[@]}" \
     "$game" --headless --seed 7 --script "$root/walk.txt" >/dev/null 2>"$root/err")
}

sums() { (cd "$pack" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(sums)
[ -z "$(find "$pack" -name '*.dat' -o -name '*.tmp')" ] || fail "the installed pack holds state files"

home=$root/home
mkdir -p "$home"
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$home"
"${as_player[@]}" test -w "$pack/Data" && fail "the player can write the pack: the test proves nothing"
play "$home" || fail "the installed game ended with status $?: $(cat "$root/err")"
grep -q "before the script did" "$root/err" || fail "the main menu's Exit did not end the game: $(cat "$root/err")"
grep -q "cannot write" "$root/err" && fail "a writable state folder was reported: $(cat "$root/err")"

state=$home/.local/share/velmarine
[ -f "$state/Data/Highscore.dat" ] || fail "no high score file in the state folder $state"
grep -q RIDER "$state/Data/Highscore.dat" || fail "the new high score is not in $state/Data/Highscore.dat"
[ -f "$state/Data/Sound.dat" ] || fail "no sound setting in the state folder"
[ "$(stat -c %a "$state")" = 700 ] || fail "the state folder has mode $(stat -c %a "$state"), not 700"
[ "$(sums)" = "$before" ] || fail "the pack changed"

# A home the player cannot write: one line says so, and the game still ends normally.
locked=$root/locked
mkdir -p "$locked"
chmod 555 "$locked"
play "$locked" || fail "with an unwritable state folder the game ended with status $?: $(cat "$root/err")"
[ "$(grep -c "cannot write the state folder" "$root/err")" = 1 ] ||
  fail "an unwritable state folder was not reported exactly once: $(cat "$root/err")"
[ "$(sums)" = "$before" ] || fail "the pack changed"
# No pack anywhere: the game names where it looked and ends with status 1, not a silent 0.
if [ -e "$compiled/Data/std.gan" ]; then
  echo "install test: high score filed in $state, pack unchanged (a pack installed in $compiled)"
  exit 0
fi
mv "$pack" "$pack.away"
status=0
"$game" --headless --script "$root/walk.txt" >/dev/null 2>"$root/err" || status=$?
mv "$pack.away" "$pack"
[ "$status" = 1 ] || fail "without a pack the game ended with status $status"
grep -q "share/games/velmarine/Data/std.gan" "$root/err" || fail "without a pack: '$(cat "$root/err")'"
echo "install test: high score filed in $state, pack unchanged"
