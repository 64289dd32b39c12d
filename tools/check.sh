#!/usr/bin/env bash
# Runs the test suite of one build folder on the headless driver, inside a
# private CUPS server when the printing tools provide one.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
jobs="${2:-$(nproc)}"
cups_script="$root/tools/cups/cups-server"
cups_dir="$build/cups-test"

export PM_DRIVER=headless
# Under the sanitizers: what fontconfig and dbus keep for the process is no leak.
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if [ -x "$cups_script" ]; then
    if ! exports="$("$cups_script" start "$cups_dir")"; then
        echo "check: the private CUPS server did not start" >&2
        exit 1
    fi
    # Stopped however the run ends, also on Ctrl+C.
    trap '"$cups_script" stop "$cups_dir" >/dev/null 2>&1 || true' EXIT
    eval "$exports"
fi

ctest --test-dir "$build" --output-on-failure -j"$jobs"
