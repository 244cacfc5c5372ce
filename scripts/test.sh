#!/usr/bin/env bash
# Installs what is needed, builds the default, sanitizer and fuzz builds, and runs every test:
# the unit tests in the default and the sanitizer build, each fuzz target briefly.
# Exits non-zero when anything fails; ends with one summary line over all runs.
# Every phase prints how long it took, so a slow step shows in every log.
set -uo pipefail
cd "$(dirname "$0")/.."

# phase_time <what> <start in seconds since the epoch>
phase_time() {
    echo "=== $1: $(($(date +%s) - $2)) s (load average $(cut -d' ' -f1-3 /proc/loadavg))"
}

begin=$(date +%s)
bash scripts/install-deps.sh || exit 1
phase_time "install" "$begin"

passed=0
failed=0
status=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run_preset() {
    local preset=$1
    local start
    echo "=== $preset: configure and build"
    start=$(date +%s)
    if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset"; then
        phase_time "$preset: configure and build" "$start"
        echo "=== $preset: build failed"
        status=1
        return
    fi
    phase_time "$preset: configure and build" "$start"
    echo "=== $preset: test"
    start=$(date +%s)
    ctest --preset "$preset" 2>&1 | tee "$log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
    phase_time "$preset: test" "$start"
    # "100% tests passed, 0 tests failed out of 42"
    local line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -n "$line" ]; then
        bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
        passed=$((passed + total - bad))
        failed=$((failed + bad))
    elif grep -q 'No tests were found' "$log"; then
        :
    else
        status=1
    fi
}

run_preset default
run_preset asan
run_preset fuzz

phase_time "all phases" "$begin"
echo "all: $passed passed, $failed failed"
exit $status
