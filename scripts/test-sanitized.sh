#!/usr/bin/env bash
# Builds the unit tests and the simulator build of the program with AddressSanitizer and
# UndefinedBehaviorSanitizer; runs the unit tests, then the leak runs (a whole editing session and
# whole firmware upgrades on a private X server, under LeakSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESK_SANITIZE=ON
cmake --build build-asan --target tesk_tests DravinQuibTeskSim
UBSAN_OPTIONS=print_stacktrace=1 build-asan/tests/tesk_tests
# One more try for a failed leak run, for one known fault that is not yet found: under CPU load,
# the editing session's sanitizer build sometimes drops a combo box list at once after the
# previous box's choice, and the choice that follows is not applied. A leak or a sanitizer report
# fails both tries alike. scripts/stress-e2e.sh runs the leak runs without this retry.
ctest --test-dir build-asan -L leak --output-on-failure --repeat until-pass:2
