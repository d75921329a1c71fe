#!/usr/bin/env bash
# export-tree.sh DEST: copies the files git tracks (as they are in the working tree) into DEST: a clean
# tree without build folders or local files, for the package builds.
set -euo pipefail
dest=$1
cd "$(dirname "$0")/.."
mkdir -p "$dest"
git ls-files -z --cached --deduplicate | tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$dest"
