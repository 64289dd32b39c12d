#!/usr/bin/env bash
# Help on a real display: F2, F1 in address line 1, F9 and F11 each bring
# up their page in the help window, and Esc walks back until it closes.
source "$(dirname "$0")/lib.sh" "$@"
start_x
printf '      -1      -1  --\r\nReminder\r\n' >"$WORK/QUILPOST.INI"
export PM_HELP_TRACE="$WORK/help.trace"
start_program
main=$(wait_window '^QUILPOST$')
# Keys go where the X focus is: wait until the main window holds it.
xdotool windowfocus "$main" 2>/dev/null
wait_for '[ "$(xdotool getwindowfocus)" = "$main" ]' 50 || fail "the main window never took the keyboard"
sleep 0.3

# The help window is the visible "QUILPOST" that is not the main window.
viewer() { xdotool search --onlyvisible --name '^QUILPOST$' | grep -vx "$main" | head -n 1; }
last_page() { tail -n 1 "$PM_HELP_TRACE" 2>/dev/null; }
expect_page() {
    wait_for "[ \"\$(last_page)\" = '$1' ]" 50 || fail "$2: the help window shows $(last_page), not $1"
}
to_main() {
    xdotool windowfocus "$main"
    sleep 0.3
}

keys F2
# On a loaded machine the first key can come before the program reads its
# input; F2 again only shows the same page.
wait_for '[ -n "$(last_page)" ]' 20 || keys F2
expect_page 10000 "F2"
wait_for '[ -n "$(viewer)" ]' 50 || fail "no help window"
sleep 0.3
shot help-general
to_main
keys F1                      # the focus is in address line 1
expect_page 10010 "F1 in address line 1"
to_main
keys F9
expect_page 9999 "F9"
to_main
keys F11
expect_page index "F11"
sleep 0.3
shot help-index
xdotool windowfocus "$(viewer)"
sleep 0.3
keys Escape
expect_page 9999 "Esc after F11"
keys Escape
expect_page 10010 "second Esc"
keys Escape
expect_page 10000 "third Esc"
keys Escape
wait_for '[ -z "$(viewer)" ]' 50 || fail "Esc at the first panel left the help window open"
to_main
keys alt+F4
wait_exit 0
echo "1 passed, 0 failed"
