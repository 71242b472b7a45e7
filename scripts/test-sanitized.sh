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
UBSAN_OPTIONS=print_stacktrace=1 build-asan/tests/tesk_tests
ctest --test-dir build-asan -L leak --output-on-failure
