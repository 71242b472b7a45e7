#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESK_SANITIZE=ON
cmake --build build-asan --target tesk_tests
UBSAN_OPTIONS=print_stacktrace=1 build-asan/tests/tesk_tests
