#!/usr/bin/env bash
# Under a window manager: the main window minimized by its own minimize
# button, then restored by the window manager (as its task bar does), shows
# its frame as before, the minimize button's glyph included.
source "$(dirname "$0")/lib.sh" "$@"
need openbox import compare
start_x
openbox >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
trap 'kill $WM_PID 2>/dev/null || true; cleanup' EXIT
wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window" 50 || fail "openbox did not start"
sleep 0.5  # it names itself before it manages new windows
test_template_settings --
start_program
MAIN=$(wait_window '^QUILPOST$')
# The title bar's right end: the minimize and maximize buttons.
buttons() { import -window "$MAIN" -crop 60x30+588+0 +repage "$1" 2>/dev/null; }
colours() { convert "$1" -format %k info: 2>/dev/null || echo 0; }
wait_for 'buttons "$WORK/before.png" && [ "$(colours "$WORK/before.png")" -gt 2 ]' 50 || fail "the buttons were never drawn"
xdotool mousemove --window "$MAIN" 610 11  # the minimize button
sleep 0.3
xdotool click 1
wait_for "xprop -id $MAIN WM_STATE | grep -q Iconic" 50 || fail "the minimize button did not minimize"
xdotool windowactivate "$MAIN"
wait_for "xprop -id $MAIN WM_STATE | grep -q Normal" 50 || fail "openbox did not restore the window"
same=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.2
    buttons "$BIN/shots/e2e-restored-buttons.png"
    if compare -metric AE "$WORK/before.png" "$BIN/shots/e2e-restored-buttons.png" null: >/dev/null 2>&1; then
        same=yes
        break
    fi
done
[ -n "$same" ] || fail "after the restore the buttons are not drawn as before (shots/e2e-restored-buttons.png)"
echo "the buttons are drawn as before the minimize"
