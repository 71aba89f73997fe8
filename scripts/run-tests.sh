#!/usr/bin/env bash
# Every test of the project: the formatting of the C++ and the front end, the unit tests,
# the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the thread tests
# under ThreadSanitizer, and the front end's tests when a front end exists.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

echo "== formatting"
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
if [ -f frontend/package.json ]; then
  (cd frontend && { [ -d node_modules ] || npm ci --no-audit --no-fund; } && npm run --silent format:check)
fi

echo "== unit tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

echo "== unit tests under sanitizers"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLSPIRE_SANITIZE=ON \
  -DQUILLSPIRE_UNIT_ONLY=ON >/dev/null
cmake --build build/sanitize -j "$jobs" --target quillspire_unit_tests quillspire-invoke
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 900

# Only the tests where threads meet: the import queue, the import loop, the task runtime, the
# command thread, the command channel, the key file, the kept note decryptions and the pool of
# library connections. Debug, so
# their assertions are on.
echo "== thread tests under ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLSPIRE_TSAN=ON \
  -DQUILLSPIRE_UNIT_ONLY=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target quillspire_thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build/tsan/tests/quillspire_thread_tests

for extra in scripts/tests.d/*.sh; do
  [ -e "$extra" ] || continue
  echo "== $(basename "$extra" .sh)"
  bash "$extra"
done
