#!/usr/bin/env bash
# Runs the on-screen tests ROUNDS times (default 5): label e2e of the normal build in build/ and
# label leak of the sanitizer build in build-asan/, both already built (see the README). With
# --load, two CPU-bound processes (stress-ng --cpu 2) run beside every round. No test is retried;
# the end prints the passes and failures per test, and the logs of the failed runs are kept in
# build/stress-e2e/ with their screenshots and work folders. The tests run with CI=true, so a test
# that cannot run counts as failed.
# --only e2e or --only leak runs one label alone (and needs only its build).
#   scripts/stress-e2e.sh [--load] [--only e2e|leak] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--load] [--only e2e|leak] [ROUNDS]" >&2
    exit 2
}
load=0
rounds=5
labels=(e2e leak)
while (($#)); do
    case $1 in
        --load) load=1 ;;
        --only)
            [[ ${2:-} == e2e || ${2:-} == leak ]] || usage
            labels=("$2")
            shift
            ;;
        '' | *[!0-9]*) usage ;;
        *) rounds=$1 ;;
    esac
    shift
done
declare -A build_of=([e2e]=build [leak]=build-asan)

for label in "${labels[@]}"; do
    dir=${build_of[$label]}
    [[ -f $dir/CTestTestfile.cmake ]] || {
        echo "$dir is not built (see the README)" >&2
        exit 2
    }
done
export CI=true

logs=build/stress-e2e
rm -rf "$logs"
mkdir -p "$logs"

stress_pid=
stop_load() {
    if [[ -n $stress_pid ]]; then
        kill "$stress_pid" 2>/dev/null || true
        wait "$stress_pid" 2>/dev/null || true
        stress_pid=
    fi
}
trap stop_load EXIT

# A later round overwrites a test's screenshots and work folder: a failed run's are copied aside.
keep_evidence() {
    local dir=$1 name=$2 round=$3 kind
    [[ $name == leak.* ]] && dir=$dir/leak-runs
    mkdir -p "$logs/round$round-$name"
    for kind in e2e-screenshots e2e-work; do
        cp -r "$dir/$kind/${name#*.}" "$logs/round$round-$name/$kind" 2>/dev/null || true
    done
}

declare -A passed failed
order=()
# Runs one label of one build and counts each test's outcome from ctest's result lines.
run_label() {
    local dir=$1 label=$2 round=$3
    local log="$logs/round$round-$label.log"
    ctest --test-dir "$dir" -L "$label" --output-on-failure >"$log" 2>&1 || true
    while read -r name outcome; do
        [[ -v "passed[$name]" ]] || {
            passed[$name]=0
            failed[$name]=0
            order+=("$name")
        }
        if [[ $outcome == Passed ]]; then
            passed[$name]=$((passed[$name] + 1))
        else
            failed[$name]=$((failed[$name] + 1))
            keep_evidence "$dir" "$name" "$round"
            echo "  $name: $outcome (log: $log, evidence: $logs/round$round-$name)"
        fi
    done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.*[* ]*([A-Za-z]+).*/\1 \2/p' "$log")
}

start=$SECONDS
for ((round = 1; round <= rounds; round++)); do
    if ((load)); then
        # Bounded in time in case this script is killed before it can stop it.
        stress-ng --cpu 2 --timeout 2h --quiet &
        stress_pid=$!
    fi
    round_start=$SECONDS
    echo "round $round of $rounds$( ((load)) && echo ', beside stress-ng --cpu 2')"
    for label in "${labels[@]}"; do
        run_label "${build_of[$label]}" "$label" "$round"
    done
    stop_load
    echo "  took $((SECONDS - round_start)) s"
done

total_failed=0
printf '\n%-32s %6s %8s\n' test passed failed
for name in "${order[@]}"; do
    printf '%-32s %6d %8d\n' "$name" "${passed[$name]}" "${failed[$name]}"
    total_failed=$((total_failed + failed[$name]))
done
echo "$rounds round(s)$( ((load)) && echo ' beside stress-ng --cpu 2'), $((SECONDS - start)) s, $total_failed failure(s)"
((total_failed == 0))
