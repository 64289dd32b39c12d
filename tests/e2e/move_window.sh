#!/usr/bin/env bash
# The main window dragged by its title bar on a bare X server (no window
# manager): it moves, and the exit writes where it now stands.
source "$(dirname "$0")/lib.sh" "$@"
start_x
printf '     100     100  --\r\nReminder\r\n' >"$WORK/QUILPOST.INI"
start_program
window=$(wait_window '^QUILPOST$')
sleep 0.8  # the window drawn and idle, also on a slow, loaded machine
# The frame's top edge is at y = 768 - (100 + 420) on the host; its title bar just below.
x=300
y=$((768 - 100 - 420 + 10))
xdotool mousemove "$x" "$y" mousedown 1
sleep 0.2
for step in 1 2 3 4 5; do
    xdotool mousemove $((x + step * 20)) $((y + step * 10))
    sleep 0.05
done
xdotool mouseup 1
wait_for "xdotool getwindowgeometry $window | grep -q 'Position: 200,298'" 50 ||
    fail "window at $(xdotool getwindowgeometry "$window" | grep Position)"
keys alt+F4
wait_exit 0
head -n 1 "$WORK/QUILPOST.INI" | grep -q '^     200      50  --' || fail "line 1: $(head -n 1 "$WORK/QUILPOST.INI")"
echo "1 passed, 0 failed"
