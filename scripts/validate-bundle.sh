#!/usr/bin/env bash
# Runs the two plug-in validators hosts and developers trust on one built VST3 bundle:
#   Steinberg's vst3-validator, standard and extensive (-e): fails on any failed test;
#   pluginval at strictness level 10, once per given seed: fails when it exits non-zero or its log
#   holds "*** FAILED" (pluginval 1.0.3 prints no success line).
# Each run has a time limit; a hang fails with the log's last lines. Logs go to LOGDIR.
#
# usage: validate-bundle.sh VALIDATORS_DIR BUNDLE LOGDIR SEED...
#   VARNOCK_VALIDATOR_PRELOAD   a library to preload into the validators (a sanitizer runtime that
#                               an instrumented bundle expects from its host)
#   VARNOCK_VALIDATOR_SECONDS   each run's time limit (default 600)
# pluginval needs an X display (scripts/with-display.sh). Exit 0 when every run passed, 1 when one
# failed, 77 when neither validator could run.
set -uo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 VALIDATORS_DIR BUNDLE LOGDIR SEED..." >&2
    exit 2
fi
validators=$1
bundle=$2
logs=$3
shift 3
seeds=("$@")
limit=${VARNOCK_VALIDATOR_SECONDS:-600}
preload=${VARNOCK_VALIDATOR_PRELOAD:-}

[ -d "$bundle" ] || { echo "FAIL: no bundle at $bundle"; exit 1; }
rm -rf "$logs"
mkdir -p "$logs"
# pluginval keeps its settings under $HOME: a private one, so the user's are neither read nor changed.
export HOME=$logs/home
mkdir -p "$HOME"

failures=0
ran=0

# usable NAME ARGS...: the validator exists and starts; otherwise says so in one line.
usable() {
    local program=$validators/$1
    shift
    if [ ! -x "$program" ]; then
        echo "skipped: no $(basename "$program") in $validators"
        return 1
    fi
    if ! timeout 60 "$program" "$@" >/dev/null 2>&1; then
        echo "skipped: $(basename "$program") does not start ($program $*)"
        return 1
    fi
}

# run LOG PROGRAM ARGS...: runs a validator within the time limit; 124 when it hung.
run() {
    local log=$1
    shift
    if [ -n "$preload" ]; then
        timeout --kill-after=10 "$limit" env LD_PRELOAD="$preload" "$@" >"$log" 2>&1
    else
        timeout --kill-after=10 "$limit" "$@" >"$log" 2>&1
    fi
}

failed() {
    local log=$1
    shift
    echo "FAIL: $*"
    tail -n 25 "$log" | sed 's/^/    /'
    failures=$((failures + 1))
}

if usable vst3-validator -version; then
    for mode in standard extensive; do
        log=$logs/vst3-validator-$mode.log
        options=()
        [ $mode = extensive ] && options=(-e)
        start=$SECONDS
        run "$log" "$validators/vst3-validator" "${options[@]}" "$bundle"
        status=$?
        ran=$((ran + 1))
        summary=$(grep -m1 -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$log")
        if [ $status -eq 124 ] || [ $status -eq 137 ]; then
            failed "$log" "vst3-validator $mode: no result after $limit s"
        elif [ $status -ne 0 ] || [ -z "$summary" ] || ! grep -q ', 0 tests failed' <<<"$summary"; then
            failed "$log" "vst3-validator $mode: exit $status, ${summary:-no summary}"
        else
            echo "ok   vst3-validator $mode: $summary ($((SECONDS - start)) s)"
        fi
    done
fi

if usable pluginval --version; then
    for seed in "${seeds[@]}"; do
        log=$logs/pluginval-seed-$seed.log
        start=$SECONDS
        run "$log" "$validators/pluginval" --strictness-level 10 --random-seed "$seed" --validate "$bundle"
        status=$?
        ran=$((ran + 1))
        if [ $status -eq 124 ] || [ $status -eq 137 ]; then
            failed "$log" "pluginval seed $seed: no result after $limit s"
        elif [ $status -ne 0 ] || grep -q '\*\*\* FAILED' "$log"; then
            failed "$log" "pluginval seed $seed: exit $status$(grep -m1 -q '\*\*\* FAILED' "$log" && echo ', *** FAILED in the log')"
        else
            echo "ok   pluginval level 10, seed $seed ($((SECONDS - start)) s)"
        fi
    done
fi

[ $ran -gt 0 ] || exit 77
[ $failures -eq 0 ]
