#!/usr/bin/env bash
# "/C" with Auto-Close: the address comes from the clipboard, the envelope
# is printed on the default printer and the program ends by itself.
source "$(dirname "$0")/lib.sh" "$@"
need xclip cupsd
start_x
start_cups raw
printf '%%!\n(aaa) show (aaa) show (aaa) show (aaa) show (aaa) show (aaa) show\n' >"$WORK/test.BIN"
name=$(printf '%-60s' "Test template")
printf '     100     100  AC\r\nReminder\r\n%s>>%s\r\n' "$name" "$WORK/test.BIN" >"$WORK/QUILPOST.INI"
printf 'Ann Smith\r\n12 Main Street\r\nSpringfield' >"$WORK/clip.txt"
xclip -selection clipboard -i -quiet <"$WORK/clip.txt" >/dev/null 2>&1 &
XCLIP_PID=$!
wait_for "xclip -selection clipboard -o | grep -q 'Ann Smith'" 50 || fail "the clipboard did not take the address"
start_program /C
wait_exit 0
job=$(ls "$CUPS_DIR/jobs" | grep -v part | head -n 1)
[ -n "$job" ] || fail "no job printed"
expected='%!
(Ann Smith) show (12 Main Street) show (Springfield) show () show () show () show'
[ "$(cat "$CUPS_DIR/jobs/$job")" = "$expected" ] || fail "job holds: $(cat "$CUPS_DIR/jobs/$job")"
echo "1 passed, 0 failed"
