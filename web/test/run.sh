#!/usr/bin/env bash
# run.sh: the browser build's checks: the headless game as WebAssembly under Node gives the native run's
# screenshots and state files byte for byte, and the site passes its end-to-end test in chromium, its
# online scores played against the native build's velmarine-scores among them.
# Usage: web/test/run.sh [NATIVE_BUILD] [WEB_BUILD]; both built beforehand (make build web): the site is
# WEB_BUILD/site, the headless WebAssembly game WEB_BUILD/cmake/velmarine-headless.js.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="$(cd "${1:-$root/build}" && pwd)"
web="$(cd "${2:-$root/build-web}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Parity: the shots script on a scratch copy of the data pack, natively and under Node.
for side in native wasm; do
  mkdir -p "$work/$side/run"
  cp -r "$native/Data" "$work/$side/run/"
done
(cd "$work/native" && "$native/velmarine" --headless --seed 7 --data run --script "$root/tests/scripts/shots.txt")
(cd "$work/wasm" && node --no-experimental-fetch "$web/cmake/velmarine-headless.js" --headless --seed 7 --data run \
  --script "$root/tests/scripts/shots.txt")
shots=$(find "$work/native/shots" -name '*.png' | wc -l)
[ "$shots" -gt 0 ] || { echo "parity: the native run made no screenshots" >&2; exit 1; }
if ! diff -r "$work/native" "$work/wasm"; then
  echo "parity: the WebAssembly run differs from the native one" >&2
  exit 1
fi
echo "parity: $shots screenshots and every state file the same under WebAssembly"

# End to end: playwright-core from npm, kept in web/test/node_modules (scripts/deps.sh web); the
# browser is the system's. The whole run has a time limit of its own.
cd "$root/web/test"
timeout 600 node e2e.js "$web/site" ${WEB_E2E_ARGS:-}

# The online scores: the page on one loopback origin, the real service on another. The high score
# pages it shows are kept in WEB_BUILD/online-shots/ to look at.
mkdir -p "$web/online-shots"
timeout 300 node online.js "$web/site" "$native/velmarine-scores" "$web/online-shots"
