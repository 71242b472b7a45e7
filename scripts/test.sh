#!/usr/bin/env bash
# Builds and runs the tests, printing how long each stage took.
#   bash scripts/test.sh          the full tier (CI's): the unit and component tests under
#                                 AddressSanitizer and UndefinedBehaviorSanitizer and the leak runs,
#                                 then every test (unit, component, on-screen, package, the guide's
#                                 pictures) through ctest, then every fuzz target for 30 s on the
#                                 committed corpus and the kept regression inputs; two builds: the
#                                 sanitizer build (clang, build-asan), shared by the sanitizer and
#                                 the fuzz stages, and the normal one (build)
#   bash scripts/test.sh --fast   the fast tier: one build (CMake preset "fast", folder build-fast)
#                                 and the unit and component tests (ctest label "fast"); no
#                                 sanitizer, fuzzing, display, package or benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."

tier=full
case "${1:-}" in
  "") ;;
  --fast) tier=fast ;;
  *) echo "usage: bash scripts/test.sh [--fast]" >&2; exit 2 ;;
esac

timings=()
started=$SECONDS
# Runs one stage ("$@" after its name) and notes how long it took.
stage() {
  local name="$1" since=$SECONDS
  shift
  echo "=== $name"
  "$@"
  timings+=("$(printf '%-28s %5d s' "$name" $((SECONDS - since)))")
}
report() {
  local status=$?
  echo "=== $tier tier: $([ $status -eq 0 ] && echo passed || echo FAILED) in $((SECONDS - started)) s"
  printf '  %s\n' "${timings[@]}"
}
trap report EXIT

stage "packages" bash scripts/install-deps.sh
if [ "$tier" = fast ]; then
  stage "configure" cmake --preset fast
  stage "build" cmake --build --preset fast
  stage "tests" ctest --preset fast
  exit 0
fi

stage "sanitizer build and tests" bash scripts/test-sanitized.sh
stage "configure" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "build" cmake --build build
# Four at a time on two processors: most tests spend their time waiting on the program, a display or
# a time-out.
stage "tests" ctest --test-dir build --output-on-failure -j 4
stage "fuzzing" bash scripts/fuzz.sh all 30
