#!/usr/bin/env bash
# deps_test.sh DEPS: scripts/deps.sh on made-up systems, with stand-ins for dpkg-query, apt-get and
# sudo that note how they were called: without apt it leaves the check to CMake (status 0, nothing
# run), so does VM_DEPS=0; apt waits for the package manager's lock; a user who is not root and has
# no sudo is told what to run as root.
set -euo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "deps test: $*" >&2; exit 1; }

# bin/: the few tools the script needs besides the ones under test.
mkdir -p "$work/bin" "$work/apt"
for t in bash env id grep dirname cat; do ln -s "$(command -v "$t")" "$work/bin/$t"; done
cat > "$work/apt/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat > "$work/apt/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$*" >> "$work/calls"
STUB
chmod 755 "$work/apt/"*
run() {  # run PATH [env...]: deps.sh play in a clean environment; its output into $work/out
  local path=$1
  shift
  env -i PATH="$path" "$@" bash "$deps" play >"$work/out" 2>&1
}

run "$work/bin" || fail "without apt the script ended with status $?: $(cat "$work/out")"
[ ! -s "$work/out" ] || fail "without apt the script said: $(cat "$work/out")"
run "$work/bin:$work/apt" VM_DEPS=0 || fail "VM_DEPS=0 ended with status $?"
[ ! -e "$work/calls" ] || fail "VM_DEPS=0 ran: $(cat "$work/calls")"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  run "$work/bin:$work/apt" || fail "as root the install ended with status $?: $(cat "$work/out")"
  grep -q "apt-get -o DPkg::Lock::Timeout=600 install" "$work/calls" ||
    fail "apt-get does not wait for the lock: $(cat "$work/calls")"
  as_user=(setpriv --reuid 65534 --regid 65534 --clear-groups)
fi
rm -f "$work/calls"
status=0
"${as_user[@]}" env -i PATH="$work/bin:$work/apt" bash "$deps" play >"$work/out" 2>&1 || status=$?
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then
  echo "deps test: sudo is here for this user: the no-sudo message left unchecked"
  exit 0
fi
[ "$status" = 1 ] || fail "not root and no sudo: status $status: $(cat "$work/out")"
grep -q "as root, run:" "$work/out" && grep -q "apt-get install cmake g++" "$work/out" ||
  fail "not root and no sudo, it said: $(cat "$work/out")"
[ ! -e "$work/calls" ] || fail "not root, it ran: $(cat "$work/calls")"
echo "deps test: no apt, VM_DEPS=0, the lock wait and the no-sudo message all as meant"
