#!/usr/bin/env bash
# Auto-Minimize on a bare X server (no window manager to iconify): after a
# print the main window stands as an icon with its title at the bottom left
# of the screen; a double click restores it, and so does Enter.
source "$(dirname "$0")/lib.sh" "$@"
need xclip cupsd
start_x
start_cups raw
test_template_settings AI
offer_clipboard $'Ann Smith\r\n12 Main Street'
start_program /C
title='^QUILPOST for OS/2$'  # the icon's title: the frame's
main='^QUILPOST$'            # the main window's host title: its switch entry
jobs_done() { [ "$(ls "$CUPS_DIR/jobs" | grep -vc part)" -ge "$1" ]; }
wait_for "jobs_done 1" 100 || fail "no job printed"

# The icon: the only window with the title that is on the screen, small,
# at the bottom left.
icon_shown() {
    local id geometry
    id=$(xdotool search --onlyvisible --name "$title" | head -n 1) || return 1
    geometry=$(xdotool getwindowgeometry "$id")
    echo "$geometry" | grep -Eq 'Position: [0-9],7[0-9][0-9]' || return 1
    echo "$geometry" | grep -Eq 'Geometry: [0-9]{2,3}x[0-9]{2}$'
}
wait_for icon_shown 50 || fail "no icon at the bottom left: $(xdotool search --onlyvisible --name "$title" getwindowgeometry %@ 2>&1)"
xdotool search --onlyvisible --name "$main" >/dev/null && fail "the main window is still on the screen"
sleep 0.3
shot minimized-bare
icon=$(xdotool search --onlyvisible --name "$title" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 1

main_back() {
    xdotool search --onlyvisible --name "$main" getwindowgeometry %@ | grep -q 'Geometry: 648x420' &&
        ! xdotool search --onlyvisible --name "$title"
}
wait_for main_back 50 || fail "a double click did not restore the main window"
sleep 0.3
shot restored-bare

# Print again with Enter (the default button): minimized again; then Enter
# on the icon restores it.
keys Return
wait_for "jobs_done 2" 100 || fail "Enter after the restore did not print"
wait_for icon_shown 50 || fail "no icon after the second print"
sleep 0.3
keys Return
wait_for main_back 50 || fail "Enter did not restore the main window"
keys alt+F4
wait_exit 0
echo "1 passed, 0 failed"
