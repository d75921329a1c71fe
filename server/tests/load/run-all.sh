#!/usr/bin/env bash
# run-all.sh BUILD [short]: the score server's load and fault runs on both engines, at full length
# (make scores-load; tens of minutes) or short (CI: a few minutes). Each stops by itself; any
# failure fails the run.
set -euo pipefail
build=$1
dir=$(dirname "$0")
if [ "${2:-}" = short ]; then
  python3 "$dir/kill.py" "$build" sqlite 40
  python3 "$dir/kill.py" "$build" postgresql 20
  python3 "$dir/speed.py" "$build" sqlite 20000 3
  python3 "$dir/submit.py" "$build" postgresql 3
  python3 "$dir/hostile.py" "$build" 25
else
  for engine in sqlite postgresql; do
    python3 "$dir/kill.py" "$build" "$engine" 200
    python3 "$dir/speed.py" "$build" "$engine" 1000000 10
    python3 "$dir/submit.py" "$build" "$engine" 8
  done
  # The attackers, the honest client and the server on cores of their own (see hostile.py).
  python3 "$dir/hostile.py" "$build" 30 pin
fi
