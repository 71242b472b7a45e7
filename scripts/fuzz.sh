#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer build (CMake preset "sanitized": clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, folder build-asan, shared with
# scripts/test-sanitized.sh) and runs one target or all of them for a number of seconds each. The
# fuzzer's work (corpus, findings, logs) stays in build-fuzz, apart from the build.
#
#   bash scripts/fuzz.sh [target|all] [seconds]      (defaults: all, 30)
#
# Each run starts from the committed seed corpus (tests/fuzz/corpus/<target>) plus what earlier
# runs found (build-fuzz/corpus/<target>), after replaying every kept regression input
# (tests/fuzz/regressions/<target>), with the dictionary of the target's input format
# (tests/fuzz/dictionaries) where it has one. A finding stops the run with its input in
# build-fuzz/findings/<target>/ and makes this script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:-all}"
seconds="${2:-30}"

bash scripts/install-deps.sh
cmake --preset sanitized >/dev/null
cmake --build build-asan --target tesk_fuzz

if [ "$target" = all ]; then
  targets=$(cd build-asan/fuzz && ls fuzz_*)
else
  targets="$target"
fi

# The accessibility target needs a display: JUCE gives a component its accessibility handler only
# in a window on one.
case " $(echo $targets) " in
  *" fuzz_atspi_calls "*)
    source scripts/private-display.sh
    start_private_display
    ;;
esac

# The dictionary of each input format: tag and attribute names, the protocol's bytes.
dictionary_of() {
  case "$1" in
    fuzz_mapping_file | fuzz_settings_modes) echo tests/fuzz/dictionaries/xml-mapping.dict ;;
    fuzz_mapping_text | fuzz_atspi_calls) echo tests/fuzz/dictionaries/mapping-text.dict ;;
    fuzz_firmware_list) echo tests/fuzz/dictionaries/xml-firmware-list.dict ;;
    fuzz_settings_file) echo tests/fuzz/dictionaries/settings-file.dict ;;
    fuzz_upload | fuzz_upload_input) echo tests/fuzz/dictionaries/midi-upload.dict ;;
  esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# Replays a target's regression inputs, then fuzzes it; fails on a finding.
run_target() {
  local t="$1" program="build-asan/fuzz/$1"
  [ -x "$program" ] || { echo "no fuzz target $t" >&2; return 2; }
  local seeds="tests/fuzz/corpus/$t" regressions="tests/fuzz/regressions/$t"
  local work="build-fuzz/corpus/$t" findings="build-fuzz/findings/$t"
  mkdir -p "$work" "$findings"

  if [ -d "$regressions" ]; then
    echo "== $t: replaying $(ls "$regressions" | wc -l) regression inputs"
    if ! "$program" -timeout=10 -rss_limit_mb=2048 "$regressions"/* >"build-fuzz/$t.replay.log" 2>&1; then
      tail -n 40 "build-fuzz/$t.replay.log" >&2
      echo "== $t: a kept regression input fails again" >&2
      return 1
    fi
  fi

  local options=() dictionary
  dictionary=$(dictionary_of "$t")
  [ -n "$dictionary" ] && options+=(-dict="$dictionary")

  echo "== $t: fuzzing for $seconds s"
  local log="build-fuzz/$t.log"
  if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -print_final_stats=1 "${options[@]}" -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "== $t: FINDING, input kept in $findings/" >&2
    return 1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" | sed "s/^/   $t /"
}

# Two targets at a time where there are two processors, each lane on a processor of its own (a
# target keeps its threads on the processor it starts on): the stage takes half as long, and each
# target still has a processor to itself. A lane stops at its first finding.
read -r -a processors <<<"$(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)))')"
lanes=${#processors[@]}
[ "$lanes" -gt 2 ] && lanes=2
# shellcheck disable=SC2086
set -- $targets
[ "$#" -lt "$lanes" ] && lanes=$#
pids=()
for ((lane = 0; lane < lanes; ++lane)); do
  (
    [ "$lanes" -gt 1 ] && taskset -cp "${processors[$lane]}" "$BASHPID" >/dev/null
    i=0
    for t in "$@"; do
      if [ $((i++ % lanes)) -eq "$lane" ]; then
        run_target "$t" || exit 1
      fi
    done
  ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit "$status"
