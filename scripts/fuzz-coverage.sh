#!/usr/bin/env bash
# fuzz-coverage.sh: how much of each reader the fuzz corpora reach: every target runs once over its
# committed corpus plus the inputs found (FUZZ_WORK, as scripts/fuzz.sh leaves them) in a clang
# build with source coverage, and llvm-cov reports the lines and branches of the reader's files.
#
#   scripts/fuzz-coverage.sh [TARGET...]     FUZZ_WORK=build-fuzz/fuzz-work   BUILD_JOBS=4
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FUZZ_COVERAGE_BUILD:-build-fuzz-cov}
work=${FUZZ_WORK:-build-fuzz/fuzz-work}
declare -A readers=(
  [bitmap]="src/gfx/BitmapLoader.cpp src/gfx/Surface.cpp"
  [sprites]="$(echo src/sprite/*.cpp)"
  [wave]="src/sound/Sound.cpp"
  [continue]="src/data/ScrambledFileStream.cpp src/game/ContinueSave.cpp src/game/Board.cpp"
  [highscore]="src/scenes/HighScoreTable.cpp src/scenes/HighScoreScene.cpp"
  [soundsetting]="src/scenes/SoundSetting.cpp src/scenes/LoadScene.cpp src/scenes/OptionScene.cpp"
  [namerecord]="src/scenes/EditNameScene.cpp"
  [script]="src/platform/headless/HeadlessScript.cpp"
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bitmap sprites wave continue highscore soundsetting namerecord script)

echo "fuzz-coverage: building the targets with source coverage in $build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DVM_FUZZ=ON -DVM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$build" --target fuzzers -j"${BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
mkdir -p "$build/coverage"

for t in "${targets[@]}"; do
  profile="$build/coverage/$t"
  rm -f "$profile".profraw
  mkdir -p "$work/corpus/$t"
  LLVM_PROFILE_FILE="$profile.profraw" ASAN_OPTIONS=detect_leaks=0 \
    "$build/fuzz_$t" -runs=0 "$work/corpus/$t" "fuzz/corpus/$t" >"$profile.log" 2>&1
  llvm-profdata merge -sparse "$profile.profraw" -o "$profile.profdata"
  inputs=$(find "$work/corpus/$t" "fuzz/corpus/$t" -type f | wc -l)
  echo "== $t: $inputs inputs"
  # shellcheck disable=SC2086
  llvm-cov report "$build/fuzz_$t" -instr-profile="$profile.profdata" ${readers[$t]} |
    awk '/%/ { printf "  %-28s lines %4d of %4d (%7s)   branches %4d of %4d (%7s)\n", $1, $8 - $9, $8, $10, $11 - $12, $11, $13 }'
done
