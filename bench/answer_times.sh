#!/usr/bin/env bash
# How fast the display answers where the end-to-end tests only prove that it does: the status under
# hostile peers and under a flood of refused connections (goal: every answer and "OK" within 100 ms),
# and a kept caption back on screen after the display was killed (goal: within a second of the start).
# Runs each of those tests RUNS times (3 by default) and prints their figures against the goals. Run
# it on an otherwise idle machine; the tests need root for their network namespaces.
# Usage: bench/answer_times.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
e2e="$(dirname "$(realpath "$0")")/../tests/e2e"
display="$build/src/app/veltrinox-lcd"
tool="$build/tools/veltrinox-caption/veltrinox-caption"
probe="$build/tests/e2e/screen-probe"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run() { # name, script, arguments...: the test's figures, or its end when it failed
    local name="$1" script="$2"
    shift 2
    if bash "$e2e/$script" "$@" >"$log" 2>&1; then
        echo "$name: $(grep -E "$figures" "$log" | tr '\n' ' ')"
    else
        echo "$name: FAILED"
        tail -n 20 "$log"
    fi
}

for n in $(seq "$runs"); do
    echo "=== run $n of $runs"
    figures='^status: '
    run "hostile peers (status goal 100 ms)" hostile_peers.sh "$display"
    figures='^flood: '
    run "refused flood (status and OK goal 100 ms)" allowed_controllers.sh "$display" "$tool"
    figures='came back'
    run "kept caption after a kill (goal 1000 ms)" caption_continuity.sh "$display" "$tool" "$probe"
done
