#!/usr/bin/env bash
# Every test of the project: the formatting of the C++ and the front end; the program's build;
# the unit tests, asserts on, under AddressSanitizer and UndefinedBehaviorSanitizer
# (build/sanitize, Debug); the thread tests under ThreadSanitizer (build/tsan); and
# scripts/tests.d/*.sh: 2x need only the front end's packages (its checks and component tests),
# 3x and 4x need the program's build (the end-to-end tests; the bridge and the real window).
#
# The unit tests are built and run once, in the sanitizer tree, where the asserts are on and
# every read and write is checked. The program's tree builds everything else
# (quillspire_all_but_unit_tests) and runs only the unit tests that cannot run under the
# sanitizers (label `program`: the GTK thread's hand-over, which needs the window's libraries,
# and the bound on a reading's address space, which the sanitizers' shadow memory does not fit).
# Its optimised build of the core is still compiled with every warning on, as the program ships.
#
# The front end's build comes first for every build: each embeds it, the sanitizer trees too
# (the unit tests check the program's table of it byte for byte). Beside it, at once, the
# front end's lane, which needs nothing built. Then the stages that need nothing of each other
# run at once, a lane each, a lane's stages one after another:
#   front-end (formatting and the 2x scripts), at the normal priority: its component tests
#             have time limits of their own, which a lane starved by a build runs into;
#   asan, tsan
#             at the lowest priorities all along (tsan a step below asan, whose lane is the
#             longest path), so they take what the other lanes leave (asan a step higher made
#             the component tests run into their limits on a busy machine);
#             each a unity build (eight source files compiled as one), which costs far less
#             processor time than one compile per file;
#   program   the program's build, at a priority between the two, so that it takes what the
#             front end's lane leaves; it compiles the core one file at a time, so that each of
#             its files is still checked to include what it uses (the test executables are unity
#             builds everywhere: tests/CMakeLists.txt); once both it and the front-end lane are
#             done, three lanes: the program's unit tests, the 3x scripts and the 4x scripts.
# A lane stops at its first failing stage. Each stage's output is kept in build/test-logs/; a
# failing stage's log is printed whole, and every stage's wall time and processor time (user and
# system, of all its processes) at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# stage NAME COMMAND...: runs the command, its output in the stage's log. The command runs where
# `set -e` does not hold (bash ignores it under `||`), so the functions below chain their steps.
stage() {
  local name=$1 begin=$SECONDS status=0
  shift
  echo "== $name"
  # In a subshell of its own, whose `times` are then the processor time of the stage alone.
  ("$@" >"$logs/$name.log" 2>&1 || status=$?; times >"$logs/$name.cpu"; exit "$status") ||
    status=$?
  local took=$((SECONDS - begin)) cpu=-
  [ -s "$logs/$name.cpu" ] && cpu=$(cpu_seconds <"$logs/$name.cpu")
  printf '%-14s %5d s  %6s s cpu  %s\n' "$name" "$took" "$cpu" \
    "$([ "$status" -eq 0 ] && echo passed || echo FAILED)" >>"$logs/times"
  if [ "$status" -ne 0 ]; then
    echo "== $name FAILED after $took s (status $status); its log, $logs/$name.log:"
    cat "$logs/$name.log"
    return "$status"
  fi
  echo "== $name passed ($took s)"
}

# cpu_seconds: the user and system time of the children in the output of `times` (its second
# line, "1m2.500s 0m3.250s"), in whole seconds.
cpu_seconds() {
  awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; i++) { split($i, part, /[ms]/); total += part[1] * 60 + part[2] }
    printf "%d", total + 0.5
  }'
}

# background NICENESS: the lane runs at a lower priority from here on.
background() {
  renice -n "$1" -p "$BASHPID" >/dev/null
}

# scripts NUMBER: the scripts of tests.d whose names start with NUMBER, in order.
scripts() {
  local script
  for script in scripts/tests.d/"$1"*.sh; do
    [ -e "$script" ] || continue
    stage "$(basename "$script" .sh)" bash "$script" || return
  done
}

format_check() {
  find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror || return
  [ -f frontend/package.json ] || return 0
  (cd frontend && { [ -d node_modules ] || npm ci --no-audit --no-fund; } && npm run --silent format:check)
}

# build_unit DIR TARGET... -- CMAKE_OPTION...: a core-only build of the targets. Debug with
# line tables only (-g1): a sanitizer's report still names each frame's file and line, and the
# compile costs about an eighth less processor time than with full debug information. Compiled
# with clang, whose sanitizer builds at -O0 take well under half of g++'s processor time (a
# batch of eight command tests: 13 against 31 s); the program itself is built with g++, so
# every file is compiled, warnings as errors, by both.
build_unit() {
  local dir=$1 targets=()
  shift
  while [ "$1" != -- ]; do
    targets+=("$1")
    shift
  done
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILLSPIRE_UNIT_ONLY=ON -DCMAKE_UNITY_BUILD=ON \
    -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 "$@" &&
    cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
}

# The unit tests that cannot run in the sanitizer tree (label `program`, tests/CMakeLists.txt):
# the GTK thread's hand-over and the bounds on a reading's address space. Every other unit test
# runs in build/sanitize only, asserts on.
program_unit_tests() {
  ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 -L program
}

# The unit tests as 40 ctest entries, each running every 40th test in one process
# (tests/CMakeLists.txt): a process of the sanitizer tree costs about 0.8 processor seconds to
# start and to check for leaks at its exit, more than most of the tests it would run alone.
asan_lane() {
  background 10
  stage asan-build build_unit build/sanitize quillspire_unit_tests quillspire-invoke -- \
    -DCMAKE_BUILD_TYPE=Debug -DQUILLSPIRE_SANITIZE=ON -DQUILLSPIRE_UNIT_TEST_SHARDS=40 &&
    stage asan-unit env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 900
}

# Only the tests where threads meet: the import queue, the import loop, the task runtime, the
# command thread, the command channel, the key file, the kept note decryptions and the pool of
# library connections. Debug, so their assertions are on. A step below the ASan+UBSan lane,
# whose build and tests are the longest path of all: this lane's are a third of them.
tsan_lane() {
  background 15
  stage tsan-build build_unit build/tsan quillspire_thread_tests -- \
    -DCMAKE_BUILD_TYPE=Debug -DQUILLSPIRE_TSAN=ON &&
    stage tsan-threads env TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
      build/tsan/tests/quillspire_thread_tests
}

front_end_lane() {
  stage format format_check && scripts 2
}

program_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build build -j "$jobs" --target quillspire_all_but_unit_tests
}

program_build_lane() {
  background 5
  stage build program_build
}

# program_tests: the lanes that need the program's build.
program_tests() {
  local lanes=()
  stage unit program_unit_tests &
  lanes+=($!)
  # The end-to-end tests (headless chromium, no display) beside the window tests (one virtual X
  # server at a time, each script its own): the window tests take little processor time, and
  # waiting for the end-to-end tests made them the last minute of the longest path.
  scripts 3 &
  lanes+=($!)
  scripts 4 &
  lanes+=($!)
  local lane status=0
  for lane in "${lanes[@]}"; do wait "$lane" || status=1; done
  return "$status"
}

begin=$SECONDS
# The front end's checks need nothing built: they start at once, beside the front end's build.
front_end_lane &
front_end=$!
lanes=()
status=0
if stage front-end-build bash scripts/build-frontend.sh; then
  for lane in asan_lane tsan_lane; do
    "$lane" &
    lanes+=($!)
  done
  program_build_lane &
  build_lane=$!
  wait "$front_end" || status=1
  if wait "$build_lane"; then
    program_tests || status=1
  else
    status=1
  fi
else
  status=1
  wait "$front_end" || true
fi
for lane in "${lanes[@]}"; do wait "$lane" || status=1; done

echo "== stage times (wall, then processor; the lanes ran at once)"
sort -k2 -n -r "$logs/times"
echo "== all stages: $((SECONDS - begin)) s, $([ "$status" -eq 0 ] && echo passed || echo FAILED)"
exit "$status"
