#!/usr/bin/env bash
# Mutation fuzzing of every reader of outside bytes: the EPUB, PDF, plain-text and Markdown
# parsers, the stored run lists (runs_json) and the command arguments. Builds the libFuzzer
# targets of fuzz/ with clang into build/fuzz (ASan+UBSan, never part of make test), seeds them
# from the corpus and fuzz/seeds/, and runs each for a fixed time with one worker. Prints per
# target the executions, their rate, the coverage reached and what was found; a crash, leak,
# timeout or out-of-memory input is kept in build/fuzz/found/<target>/ and ends that target's
# run. The inputs each run adds stay in build/fuzz/corpus/<target>/ for the next run.
#
# Usage: bench/fuzz.sh [TARGET...]   (targets: epub pdf text markdown runs_json arguments)
# env: SECONDS_EACH=300 (the budget of one target), PARALLEL=1 (targets at once, 1 or 2),
#      JOBS=4 (build), QUILLSPIRE_CORPUS
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start fuzz
need clang clang++ cmake ninja python3
find_corpus

seconds=${SECONDS_EACH:-300}
parallel=${PARALLEL:-1}
[ "$parallel" -ge 1 ] && [ "$parallel" -le 2 ] || { echo "fuzz: PARALLEL is 1 or 2" >&2; exit 2; }
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(epub pdf text markdown runs_json arguments)
fuzz_build=$BENCH_ROOT/build/fuzz

# Each target's largest input; a longer seed is cut to it. Large enough for a whole corpus EPUB
# (a ZIP cut short loses its directory) and a real book's beginning; an input ten times longer
# only runs ten times slower, and poppler and the libraries carry no coverage to steer by.
max_len() {
  case $1 in
    epub) echo 524288 ;;
    pdf) echo 131072 ;;
    text | markdown) echo 65536 ;;
    *) echo 16384 ;;
  esac
}

echo "== build (clang, libFuzzer, ASan+UBSan) in $fuzz_build"
cmake -S "$BENCH_ROOT" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILLSPIRE_FUZZ=ON \
  -DQUILLSPIRE_UNIT_ONLY=ON >/dev/null
cmake --build "$fuzz_build" -j "${JOBS:-4}" --target quillspire_fuzzers | tail -1

echo "== seeds from $CORPUS"
python3 "$BENCH_PY/fuzz_seeds.py" "$CORPUS" "$BENCH_ROOT/fuzz/seeds" "$WORK/seeds"

# run_target NAME: one budgeted run; its libFuzzer output goes to build/fuzz/logs/NAME.log.
run_target() {
  local name=$1 found=$fuzz_build/found/$1
  mkdir -p "$fuzz_build/corpus/$name" "$found" "$fuzz_build/logs"
  # libFuzzer's status is non-zero when it found something; the summary says what.
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$fuzz_build/fuzzers/${name}_fuzzer" -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb=2560 -max_len="$(max_len "$name")" -print_final_stats=1 \
    -artifact_prefix="$found/" "$fuzz_build/corpus/$name" "$WORK/seeds/$name" \
    >"$fuzz_build/logs/$name.log" 2>&1 || true
}

# summary NAME: one line from the run's final statistics, then each input it kept.
summary() {
  local name=$1 log=$fuzz_build/logs/$1.log
  awk -v name="$name" '
    /^stat::number_of_executed_units:/ { runs = $2 }
    /^stat::average_exec_per_sec:/ { rate = $2 }
    /^stat::new_units_added:/ { added = $2 }
    / cov: / { for (i = 1; i < NF; i++) if ($i == "cov:") cov = $(i + 1) }
    /^==[0-9]+==ERROR: |^SUMMARY: |^==[0-9]+== ERROR: libFuzzer: / { if (!what) what = $0 }
    /Test unit written to / { kept = kept "\n  kept " $NF }
    END {
      printf "%s: %d runs, %d/s, coverage %d, %d inputs added, %s%s\n", name, runs, rate, cov,
        added, what ? "FOUND " what : "nothing found", kept
    }' "$log"
}

echo "== $seconds s per target, $parallel at once, one worker each"
running=0
for name in "${targets[@]}"; do
  [ -x "$fuzz_build/fuzzers/${name}_fuzzer" ] || { echo "fuzz: no target $name" >&2; exit 2; }
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

echo "== found"
status=0
for name in "${targets[@]}"; do
  summary "$name"
  grep -q "Test unit written to " "$fuzz_build/logs/$name.log" && status=1
done
exit $status
