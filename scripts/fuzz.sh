#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang and runs each for a set time on its committed
# corpus plus the inputs found so far; a crash, a leak or a hang makes the exit status 1.
#
#   scripts/fuzz.sh [TARGET...]        every target when none is named (bitmap sprites wave ...)
# The summary gives per target: executions, exec/s, crashes, peak memory after one minute and at the end,
# and the CPU seconds the target used with its executions per CPU second (a fair rate on a busy machine).
#   FUZZ_SECONDS=60   seconds per target            FUZZ_JOBS=1   targets run side by side
#   FUZZ_BUILD=build-fuzz   the build folder        FUZZ_WORK=$FUZZ_BUILD/fuzz-work  found inputs, logs
#   FUZZ_ARGS="..."   more libFuzzer flags (e.g. -runs=1000000 instead of a time)
#
#   FUZZ_DATA=build/Data   the real data pack whose files seed the targets (built in $FUZZ_BUILD when
#                          it holds no std.gan)
#
# New inputs go to $FUZZ_WORK/corpus/<target>/, never into fuzz/corpus/: that one holds the seeds
# and every input that once crashed a target, committed with its fix. The real pack's files (its
# bitmaps, waves and sprite collection) and the game's scripts are copied to $FUZZ_WORK/seeds/<kind>/
# at each run, not committed; each target's longest input covers the largest file it is seeded with.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
build=${FUZZ_BUILD:-build-fuzz}
work=${FUZZ_WORK:-$build/fuzz-work}
all=(bitmap sprites spriteinfo wave continue savedgame gameplay highscore soundsetting namerecord script scriptrun commandline
  pathcase recording scorerequest scoreconfig)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

# Targets that read the same kind of file as another share its seeds and dictionary.
kind_of() {
  case $1 in
    spriteinfo) echo sprites ;;
    savedgame|gameplay) echo continue ;;
    scriptrun) echo script ;;
    *) echo "$1" ;;
  esac
}

for t in "${targets[@]}"; do
  [ -d "fuzz/corpus/$(kind_of "$t")" ] || { echo "fuzz: no target '$t' (targets: ${all[*]})" >&2; exit 2; }
done

echo "fuzz: building the targets in $build (clang, libFuzzer, ASan, UBSan)"
CC=clang CXX=clang++ cmake -S . -B "$build" -DVM_FUZZ=ON -DVM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzzers -j"${BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null

rm -rf "$work/artifacts" "$work/logs" "$work/seeds"
mkdir -p "$work/logs" "$work/artifacts"

# The real files of each kind, copied afresh: the pack's own and the scripts the tests play.
data=${FUZZ_DATA:-build/Data}
if [ ! -f "$data/std.gan" ]; then
  echo "fuzz: no data pack in $data: building it in $build"
  cmake --build "$build" --target datapack -j"${BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
  data=$build/Data
fi
mkdir -p "$work/seeds/bitmap" "$work/seeds/wave" "$work/seeds/sprites" "$work/seeds/script"
find "$data" -maxdepth 1 -type f -iname '*.bmp' -exec cp {} "$work/seeds/bitmap/" \;
find "$data" -maxdepth 1 -type f -iname '*.wav' -exec cp {} "$work/seeds/wave/" \;
find "$data" -maxdepth 1 -type f -iname '*.gan' -exec cp {} "$work/seeds/sprites/" \;
cp tests/scripts/*.txt "$work/seeds/script/"

# The longest input a target tries: a quarter more than the largest file it is seeded with, so the
# real files fit whole and grow a little, and at least libFuzzer's own 4096 bytes.
max_len_of() {
  local kind=$1 largest
  largest=$(find "fuzz/corpus/$kind" "$work/seeds/$kind" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -1)
  largest=$(( ${largest:-0} + ${largest:-0} / 4 ))
  echo $(( largest > 4096 ? largest : 4096 ))
}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_one() {
  local t=$1 kind seeds=()
  kind=$(kind_of "$t")
  mkdir -p "$work/corpus/$t"
  [ -d "$work/seeds/$kind" ] && seeds=("$work/seeds/$kind")
  # shellcheck disable=SC2086
  /usr/bin/time -o "$work/logs/$t.cpu" -f '%U %S' "$build/fuzz_$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 -print_final_stats=1 \
    -max_len="$(max_len_of "$kind")" -dict="fuzz/dict/$kind.dict" -artifact_prefix="$work/artifacts/$t-" ${FUZZ_ARGS:-} \
    "$work/corpus/$t" "fuzz/corpus/$kind" "${seeds[@]}" >"$work/logs/$t.log" 2>&1 &
  local pid=$! rc=0
  # The peak memory after the first minute, to hold the final peak against (a slow leak shows); the
  # target is the child of time.
  ( sleep 60; child=$(pgrep -P "$pid" | head -1)
    awk '/^VmHWM/ {print int($2 / 1024)}' "/proc/${child:-$pid}/status" >"$work/logs/$t.rss60" 2>/dev/null ) &
  local sampler=$!
  wait "$pid" || rc=$?
  kill "$sampler" 2>/dev/null || true
  return "$rc"
}

echo "fuzz: ${targets[*]}: ${seconds} s each, ${jobs} at a time; logs in $work/logs"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  ( run_one "$t"; echo $? >"$work/logs/$t.status" ) &
  running=$((running + 1))
done
wait

failed=0
printf '%-13s %11s %7s %7s %9s %7s %8s %8s %6s %6s %6s %8s  %s\n' target executions "exec/s" "CPU s" "exec/CPUs" crashes \
  "MB@1min" "peak MB" cov ft corpus max_len result
for t in "${targets[@]}"; do
  log="$work/logs/$t.log"
  rc=$(cat "$work/logs/$t.status" 2>/dev/null || echo 1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -1)
  cov=$(echo "$last" | awk '{print $2}')
  ft=$(echo "$last" | awk '{print $4}')
  peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  early=$(cat "$work/logs/$t.rss60" 2>/dev/null || true)
  cpu=$(awk 'NF == 2 && $1 ~ /^[0-9.]+$/ {printf "%.0f", $1 + $2}' "$work/logs/$t.cpu" 2>/dev/null || true)
  percpu=$(awk -v e="${execs:-0}" -v c="${cpu:-0}" 'BEGIN {if (c > 0) printf "%.0f", e / c}')
  crashes=$(find "$work/artifacts" -name "$t-*" -type f | wc -l)
  files=$(find "$work/corpus/$t" "fuzz/corpus/$(kind_of "$t")" -type f | wc -l)
  longest=$(max_len_of "$(kind_of "$t")")
  result=ok
  if [ "$rc" != 0 ]; then
    result="FAILED: $(grep -m1 -E 'ERROR: |fuzz_[a-z]+: ' "$log" || echo "status $rc")"
    failed=1
  fi
  printf '%-13s %11s %7s %7s %9s %7s %8s %8s %6s %6s %6s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cpu:-?}" "${percpu:-?}" \
    "$crashes" "${early:--}" \
    "${peak:-?}" "${cov:-?}" "${ft:-?}" "$files" "$longest" "$result"
done

if [ "$failed" != 0 ]; then
  echo
  echo "fuzz: a target failed; the input that did it:"
  ls -1 "$work/artifacts" | sed "s|^|  $work/artifacts/|"
  echo "Reproduce with: $build/fuzz_TARGET ARTIFACT  (the log in $work/logs/TARGET.log has the report)."
  echo "Once mended, copy the input into the target's fuzz/corpus/ folder and commit it with the fix."
  exit 1
fi
