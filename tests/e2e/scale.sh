#!/usr/bin/env bash
# PM_SCALE=2 on a high-density screen: the main window is twice as large in
# host pixels with its layout unchanged, and a click lands on the control
# drawn under the pointer. Screenshots at scale 1 and 2 go to shots/.
source "$(dirname "$0")/lib.sh" "$@"
need xclip cupsd
start_cups raw
for scale in 1 2; do
    start_x "$((1024 * scale))x$((768 * scale))x24"
    test_template_settings --
    offer_clipboard $'Ann Smith\r\n12 Main Street'
    rm -f "$CUPS_DIR"/jobs/* 2>/dev/null || true
    PM_SCALE=$scale start_program
    window=$(wait_window '^QUILPOST$')
    sleep 0.8
    xdotool getwindowgeometry "$window" | grep -q "Geometry: $((648 * scale))x$((420 * scale))" ||
        fail "scale $scale: $(xdotool getwindowgeometry "$window")"
    # Get Clipboard Text: 120,228 from the window's top left at scale 1.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 120 * scale)) $((Y + 228 * scale)) click 1
    sleep 0.5
    import -window "$window" "$BIN/shots/e2e-scale-$scale.png" 2>/dev/null || true
    keys alt+p
    wait_for "ls $CUPS_DIR/jobs | grep -qv part" 100 || fail "scale $scale: nothing printed"
    job=$(ls "$CUPS_DIR/jobs" | grep -v part | head -n 1)
    grep -q '(Ann Smith) show (12 Main Street) show' "$CUPS_DIR/jobs/$job" ||
        fail "scale $scale: the job holds $(cat "$CUPS_DIR/jobs/$job")"
    keys alt+F4
    wait_exit 0
    kill "$XCLIP_PID" 2>/dev/null || true
    XCLIP_PID=""
done
echo "1 passed, 0 failed"
