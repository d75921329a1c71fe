#!/usr/bin/env bash
# install_test.sh BUILD SCRIPT PREFIX: installs the build into a scratch prefix and plays the game that the
# installed menu entry's Exec line starts, as a user who cannot write the pack (nobody when run as
# root, else the pack made read-only): the walk-through's new high score must land in that user's
# state folder, the pack stay as it was, and a state folder that cannot be written be reported once
# while the game plays on; with no pack at all the game says where it looked and ends with status 1.
# Then uninstalling removes every file and every folder the install made, and nothing else; and a
# packager's staged install (DESTDIR, prefix /usr) gets a menu entry for /usr, not for the stage.
set -euo pipefail
build=$1
script=$2
compiled=$3/share/games/velmarine  # the pack's path compiled in, looked at last

root=$(mktemp -d /tmp/velmarine-install.XXXXXX)
# The build folder's notes of a real install stay as they were for its make uninstall.
notes=(install_manifest.txt install_folders.txt install_destdir.txt)
for n in "${notes[@]}"; do [ -f "$build/$n" ] && cp "$build/$n" "$root/$n.kept"; done
restore() {
  for n in "${notes[@]}"; do rm -f "$build/$n"; [ -f "$root/$n.kept" ] && cp "$root/$n.kept" "$build/$n"; done
  chmod -R u+w "$root" 2>/dev/null
  rm -rf "$root"
}
trap restore EXIT
chmod 755 "$root"
fail() { echo "install test: $*" >&2; exit 1; }

# A folder of the prefix that is there before, with a file of another program: uninstalling keeps both.
mkdir -p "$root/usr/share/applications"
echo "[Desktop Entry]" > "$root/usr/share/applications/other.desktop"
cmake --install "$build" --prefix "$root/usr" >/dev/null
pack=$root/usr/share/games/velmarine
desktop=$root/usr/share/applications/io.github.velmarine.velmarine.desktop
cp "$script" "$root/walk.txt"
chmod -R a+rX "$root"

# The game is what the menu entry starts: its Exec line, run as the desktop would.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
read -r -a launch <<< "$exec_line"
[ "${launch[0]:-}" = "$root/usr/games/velmarine" ] || fail "the menu entry starts '$exec_line', not the installed game"
[ -x "${launch[0]}" ] || fail "the menu entry's program ${launch[0]} is not there"
game=${launch[0]}

# As whom the game runs: another user when we are root (root ignores permission bits).
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  as_player=(setpriv --reuid 65534 --regid 65534 --clear-groups)
else
  chmod -R a-w "$pack"
fi
play() {  # play HOME: the walk-through as the player, standard error into $root/err
  (cd "$1" && env -i HOME="$1" PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy "${as_player[@]}" \
     "${launch[@]}" --headless --seed 7 --script "$root/walk.txt" >/dev/null 2>"$root/err")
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
else
  mv "$pack" "$pack.away"
  status=0
  "$game" --headless --script "$root/walk.txt" >/dev/null 2>"$root/err" || status=$?
  mv "$pack.away" "$pack"
  [ "$status" = 1 ] || fail "without a pack the game ended with status $status"
  grep -q "share/games/velmarine/Data/std.gan" "$root/err" || fail "without a pack: '$(cat "$root/err")'"
  echo "install test: high score filed in $state, pack unchanged"
fi

# Uninstalling: the folder that was there and the other program's file stay, the rest goes.
chmod -R u+w "$pack"
cmake --build "$build" --target uninstall >/dev/null
left=$(cd "$root/usr" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./share ./share/applications ./share/applications/other.desktop " ] ||
  fail "after uninstalling, the prefix holds: $left"

# A packager's call: prefix /usr, staged below DESTDIR; the entry names /usr, the files are staged.
DESTDIR=$root/stage cmake --install "$build" --prefix /usr >/dev/null
staged=$(sed -n 's/^Exec=//p' "$root/stage/usr/share/applications/io.github.velmarine.velmarine.desktop")
[ "$staged" = /usr/games/velmarine ] || fail "the staged menu entry starts '$staged'"
[ -x "$root/stage/usr/games/velmarine" ] || fail "no game in the stage"
cmake --build "$build" --target uninstall >/dev/null
[ ! -e "$root/stage" ] || fail "after uninstalling, the stage holds: $(cd "$root/stage" && find . | tr '\n' ' ')"
echo "install test: menu entry runs the installed game; uninstalled to the folders that were there"
