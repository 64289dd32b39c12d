#!/usr/bin/env bash
# The X server ends under the running program: it says so and ends at once
# instead of spinning.
source "$(dirname "$0")/lib.sh" "$@"
start_x
printf '     100     100  --\r\nReminder\r\n' >"$WORK/QUILPOST.INI"
start_program
wait_window '^QUILPOST$' >/dev/null
kill "$XVFB_PID"
XVFB_PID=""
wait_exit 1
grep -q 'connection to the display was lost' "$WORK/program.log" || fail "no word of the lost display"
echo "1 passed, 0 failed"
