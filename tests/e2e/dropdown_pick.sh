#!/usr/bin/env bash
# On a bare X server, an envelope type picked from the drop-down list with
# the mouse: the list never takes the keyboard, so the keys typed next
# reach the main window (Alt+P prints with the type picked).
source "$(dirname "$0")/lib.sh" "$@"
need cupsd
start_x
start_cups raw
printf 'first template aaa aaa aaa aaa aaa aaa' >"$WORK/one.BIN"
printf 'second template aaa aaa aaa aaa aaa aaa' >"$WORK/two.BIN"
one=$(printf '%-60s' "Type one")
two=$(printf '%-60s' "Type two")
printf '     100     100  --\r\nReminder\r\n%s>>%s\r\n%s>>%s\r\n' "$one" "$WORK/one.BIN" "$two" "$WORK/two.BIN" \
    >"$WORK/QUILPOST.INI"
start_program
window=$(wait_window '^QUILPOST$')
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$window")"
type_text "Ann Smith"
# The drop-down button of Envelope Type, then the second item of its list.
xdotool mousemove $((X + 233)) $((Y + 170)) click 1
sleep 0.4
[ "$(xdotool getwindowfocus)" = "$window" ] || fail "the dropped list took the keyboard"
xdotool mousemove $((X + 100)) $((Y + 207)) click 1
sleep 0.4
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] || fail "the keyboard is not with the main window after the pick"
keys alt+p
wait_for "ls $CUPS_DIR/jobs | grep -qv part" 100 || fail "Alt+P after the pick printed nothing"
job=$(ls "$CUPS_DIR/jobs" | grep -v part | head -n 1)
grep -q '^second template Ann Smith' "$CUPS_DIR/jobs/$job" || fail "the job holds: $(cat "$CUPS_DIR/jobs/$job")"
keys alt+F4
wait_exit 0
echo "1 passed, 0 failed"
