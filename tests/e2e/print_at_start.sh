#!/usr/bin/env bash
# "/C" with Auto-Close: the address comes from the clipboard, the envelope
# is printed on the default printer and the program ends by itself.
source "$(dirname "$0")/lib.sh" "$@"
need xclip cupsd
start_x
start_cups raw
test_template_settings AC
offer_clipboard $'Ann Smith\r\n12 Main Street\r\nSpringfield'
start_program /C
wait_exit 0
job=$(ls "$CUPS_DIR/jobs" | grep -v part | head -n 1)
[ -n "$job" ] || fail "no job printed"
expected='%!
(Ann Smith) show (12 Main Street) show (Springfield) show () show () show () show'
[ "$(cat "$CUPS_DIR/jobs/$job")" = "$expected" ] || fail "job holds: $(cat "$CUPS_DIR/jobs/$job")"
echo "1 passed, 0 failed"
