#!/usr/bin/env bash
# Builds the unit tests and the simulator build of the program with AddressSanitizer and
# UndefinedBehaviorSanitizer (CMake preset "sanitized": clang, folder build-asan, which
# scripts/fuzz.sh shares for the fuzz targets); runs the unit tests, then the leak runs (a whole
# editing session and whole firmware upgrades on a private X server, under LeakSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset sanitized
cmake --build build-asan --target tesk_tests DravinQuibTeskSim

# The unit tests in four shards side by side (most of their time is spent waiting on time-outs and
# pauses), each shard's output shown once it has ended.
shards=4
pids=()
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i UBSAN_OPTIONS=print_stacktrace=1 \
    build-asan/tests/tesk_tests > "build-asan/unit-tests-shard-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
  echo "--- unit tests, shard $((i + 1)) of $shards"
  cat "build-asan/unit-tests-shard-$i.log"
done
((failed == 0)) || { echo "the unit tests failed under the sanitizers" >&2; exit 1; }

ctest --test-dir build-asan -L leak --output-on-failure -j 2
