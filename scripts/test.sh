#!/usr/bin/env bash
# Builds everything and runs every test: first the unit and component tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, then all tests (unit, component and on-screen) through ctest, then
# every fuzz target for 30 s on the committed corpus and the kept regression inputs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/test-sanitized.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j 2
bash scripts/fuzz.sh all 30
