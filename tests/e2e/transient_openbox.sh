#!/usr/bin/env bash
# Under a window manager (openbox): the file dialog, the Add Envelope Type
# dialog, its question and the product information box are transient for
# the window they were opened over; a pull-down is no managed window.
source "$(dirname "$0")/lib.sh" "$@"
need openbox xprop
start_x
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
trap 'kill $WM_PID 2>/dev/null || true; cleanup' EXIT
wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" 100 || fail "openbox did not start"
sleep 0.5  # openbox names itself before it manages windows
printf '     100     100  --\r\nReminder\r\n' >"$WORK/QUILPOST.INI"
printf 'aaa aaa aaa aaa aaa aaa' >"$WORK/X.BIN"
start_program
main=$(wait_window '^QUILPOST$')
sleep 0.8
hex() { printf '0x%x' "$1"; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*'; }
expect_transient() {
    local id
    id=$(wait_window "$1")
    [ "$(transient_for "$id")" = "$2" ] || fail "$1 is transient for '$(transient_for "$id")', not $2"
    echo "$id"
}

keys F10 f
sleep 0.3
clients=$(xprop -root _NET_CLIENT_LIST)
[ "$(echo "$clients" | grep -o '0x[0-9a-f]*' | wc -l)" -eq 1 ] || fail "the pull-down is managed: $clients"
keys g a
expect_transient '^Template File Name$' "$(hex "$main")" >/dev/null
type_text "$WORK/X.BIN"
keys Return
add=$(expect_transient '^Add Envelope Type$' "$(hex "$main")")
type_text "Mine"
keys Return
wait_for "xdotool search --onlyvisible --name '^QUILPOST$' | grep -qv '^$main\$'" 50 || fail "no question"
question=$(xdotool search --onlyvisible --name '^QUILPOST$' | grep -v "^$main\$" | head -n 1)
[ "$(transient_for "$question")" = "$(hex "$add")" ] || fail "the question is transient for '$(transient_for "$question")'"
keys Return
sleep 0.5
keys F10 h
sleep 0.3
keys Up Return
expect_transient 'Product Information' "$(hex "$main")" >/dev/null
keys Return
sleep 0.3
keys alt+F4
wait_exit 0
echo "1 passed, 0 failed"
