#!/usr/bin/env bash
# Builds the libFuzzer targets with clang's source-based coverage of the files they exist to test
# (folder build-fuzz-coverage), replays each target's corpus once (the committed seeds, the kept
# regression inputs and what scripts/fuzz.sh found in build-fuzz/corpus) and prints per target the
# line coverage of those files. Every other object is built as in the sanitizer build: with
# CMAKE_CXX_COMPILER_LAUNCHER=ccache in the environment of both builds it comes from the cache.
#
#   bash scripts/fuzz-coverage.sh [target|all]      (default: all)
#
# Per target, build-fuzz-coverage/<target>.txt keeps llvm-cov's listing of those files, with the
# count of every line, so what was not reached can be looked up.
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:-all}"
build="build-fuzz-coverage"

# The files each target exists to test.
declare -A tested=(
  [fuzz_mapping_file]="device/BoundedXml.cpp device/XmlCharacterEscapes.cpp device/DocumentChecks.cpp device/MappingFile.cpp device/OrbekFiles.cpp"
  [fuzz_mapping_text]="device/BoundedXml.cpp device/XmlCharacterEscapes.cpp device/MappingFile.cpp"
  [fuzz_settings_file]="device/Settings.cpp device/SettingsFileSize.cpp device/RestoredModes.cpp device/OrbekSettings.cpp device/BoundedXml.cpp"
  [fuzz_settings_modes]="device/RestoredModes.cpp device/OrbekSettings.cpp device/BoundedXml.cpp device/XmlCharacterEscapes.cpp"
  [fuzz_firmware_list]="vorla/core/FirmwareCatalogue.cpp device/BoundedXml.cpp device/XmlCharacterEscapes.cpp"
  [fuzz_product_names]="vorla/core/Product.cpp editor/DeviceSelectHelper.cpp"
  [fuzz_upload]="vorla/firmware/MidiInputHandler.cpp vorla/firmware/CommandPacket.cpp"
  [fuzz_upload_input]="vorla/firmware/MidiInputHandler.cpp"
  [fuzz_atspi_calls]="a11y/AtspiCalls.cpp a11y/AtspiDescription.cpp a11y/AtspiTree.cpp a11y/AtspiWire.cpp"
)

# The tested files, one list for CMake: words split on purpose.
# shellcheck disable=SC2068
instrumented=$(printf '%s\n' ${tested[@]} | sort -u | paste -sd ';')
bash scripts/install-deps.sh
cmake --preset sanitized -B "$build" -DTESK_FUZZ_COVERAGE="$instrumented" >/dev/null
cmake --build "$build" --target tesk_fuzz

if [ "$target" = all ]; then
  targets=$(printf '%s\n' "${!tested[@]}" | sort)
else
  targets="$target"
fi

# The accessibility target needs a display.
source scripts/private-display.sh
start_private_display

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p "$build/profiles"
for t in $targets; do
  [ -n "${tested[$t]:-}" ] || { echo "no fuzz target $t" >&2; exit 2; }
  program="$build/fuzz/$t"
  corpora=()
  for d in "tests/fuzz/corpus/$t" "tests/fuzz/regressions/$t" "build-fuzz/corpus/$t"; do
    [ -d "$d" ] && corpora+=("$d")
  done
  inputs=$(find "${corpora[@]}" -type f | wc -l)

  rm -f "$build/profiles/$t".*
  # One run over every input: libFuzzer reads the folders, runs each input once and stops.
  LLVM_PROFILE_FILE="$build/profiles/$t.profraw" "$program" -runs=0 -timeout=10 -rss_limit_mb=2048 \
    "${corpora[@]}" >"$build/profiles/$t.log" 2>&1
  llvm-profdata merge -sparse "$build/profiles/$t.profraw" -o "$build/profiles/$t.profdata"

  # The profile names each file as the compiler was given it (from the build folder): the tested
  # ones are picked out by their real paths, the headers they inline left aside.
  # shellcheck disable=SC2086
  llvm-cov export -summary-only "$program" -instr-profile="$build/profiles/$t.profdata" |
    python3 -c '
import json, os, sys
target, inputs, listed = sys.argv[1], sys.argv[2], sys.argv[3]
wanted = {os.path.realpath(name) for name in sys.argv[4:]}
files = [f for f in json.load(sys.stdin)["data"][0]["files"] if os.path.realpath(f["filename"]) in wanted]
covered = sum(f["summary"]["lines"]["covered"] for f in files)
count = sum(f["summary"]["lines"]["count"] for f in files)
print(f"{target}: {covered}/{count} lines, {100.0 * covered / max(count, 1):.1f} % ({inputs} inputs)")
root = os.getcwd() + "/"
for f in sorted(files, key=lambda f: os.path.realpath(f["filename"])):
    lines = f["summary"]["lines"]
    name = os.path.realpath(f["filename"]).replace(root, "")
    print("   %-40s %4d/%-4d %5.1f %%" % (name, lines["covered"], lines["count"], lines["percent"]))
with open(listed, "w") as out:
    out.write("\n".join(f["filename"] for f in files) + "\n")
' "$t" "$inputs" "$build/profiles/$t.files" ${tested[$t]}
  # llvm-cov lists every instrumented file, the inlined headers among them; only the tested ones
  # are kept, each a section that starts with its name.
  llvm-cov show "$program" -instr-profile="$build/profiles/$t.profdata" | python3 -c '
import os, sys
wanted = {os.path.realpath(name.strip()) for name in open(sys.argv[1]) if name.strip()}
keep = False
for line in sys.stdin:
    if line.startswith("/") and line.rstrip().endswith(":"):
        keep = os.path.realpath(line.rstrip()[:-1]) in wanted
    if keep:
        sys.stdout.write(line)
' "$build/profiles/$t.files" >"$build/$t.txt"
done
