#!/usr/bin/env bash
# Installs what is needed, builds the default and the sanitizer build, and runs every test: the
# unit tests in both, and each fuzz target briefly, which the sanitizer build (clang) carries.
# Exits non-zero when anything fails; ends with one summary line over all runs.
# Every phase prints how long it took, so a slow step shows in every log.
#
# The tests wait more than they compute (windows, timers, processes), so a build's tests run
# while the next build compiles; each build's test output is printed whole once its run ends.
# The `fuzz` preset builds the fuzz targets alone, for fuzzing longer; no test needs it.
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
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# build <preset>: configures and builds; false when that fails.
build() {
    local preset=$1
    local start
    echo "=== $preset: configure and build"
    start=$(date +%s)
    if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset"; then
        phase_time "$preset: configure and build" "$start"
        echo "=== $preset: build failed"
        status=1
        return 1
    fi
    phase_time "$preset: configure and build" "$start"
}

# test_in_background <preset>: runs the preset's tests into its log; the exit code and the
# phase line go beside it.
test_in_background() {
    local preset=$1
    (
        start=$(date +%s)
        ctest --preset "$preset" >"$logs/$preset.log" 2>&1
        echo $? >"$logs/$preset.code"
        phase_time "$preset: test" "$start" >"$logs/$preset.time"
    ) &
    echo $! >"$logs/$preset.pid"
}

# collect <preset>: waits for the preset's tests, prints their output and counts them.
collect() {
    local preset=$1
    [ -f "$logs/$preset.pid" ] || return 0
    wait "$(cat "$logs/$preset.pid")"
    echo "=== $preset: test"
    cat "$logs/$preset.log"
    [ "$(cat "$logs/$preset.code" 2>/dev/null)" = 0 ] || status=1
    cat "$logs/$preset.time"
    # "100% tests passed, 0 tests failed out of 42"
    local line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$preset.log" | tail -n 1)
    if [ -n "$line" ]; then
        bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
        passed=$((passed + total - bad))
        failed=$((failed + bad))
        # ctest's list of failed tests, kept for the end, where a log's tail shows it
        sed -n '/The following tests FAILED:/,/^$/p' "$logs/$preset.log" |
            sed "s/^/$preset: /" >>"$logs/failed-tests"
    elif grep -q 'No tests were found' "$logs/$preset.log"; then
        :
    else
        status=1
    fi
}

previous=""
for preset in default asan; do
    built=0
    build "$preset" && built=1
    [ -z "$previous" ] || collect "$previous"
    previous=""
    if ((built)); then
        test_in_background "$preset"
        previous=$preset
    fi
done
[ -z "$previous" ] || collect "$previous"

phase_time "all phases" "$begin"
[ ! -s "$logs/failed-tests" ] || cat "$logs/failed-tests"
echo "all: $passed passed, $failed failed"
exit $status
