#!/usr/bin/env bash
# Every test of the project: the unit tests, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the front end's tests when a front end exists.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== unit tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

echo "== unit tests under sanitizers"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLSPIRE_SANITIZE=ON \
  -DQUILLSPIRE_UNIT_ONLY=ON >/dev/null
cmake --build build/sanitize -j "$jobs" --target quillspire_unit_tests quillspire-invoke
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 900

for extra in scripts/tests.d/*.sh; do
  [ -e "$extra" ] || continue
  echo "== $(basename "$extra" .sh)"
  bash "$extra"
done
