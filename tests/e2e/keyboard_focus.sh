#!/usr/bin/env bash
# Where the keys go after everyday steps, on a bare X server and under a
# window manager: after each step the test types an address line and
# presses Enter, and the printed job must hold what was typed.
source "$(dirname "$0")/lib.sh" "$@"
need cupsd
start_x
start_cups raw
printf 'First:aaa|aaa|aaa|aaa|aaa|aaa\n' >"$WORK/first.BIN"
printf 'Second:aaa|aaa|aaa|aaa|aaa|aaa\n' >"$WORK/second.BIN"
WM_PID=""
trap 'kill $WM_PID 2>/dev/null || true; cleanup' EXIT

settings() {
    local first second
    first=$(printf '%-60s' "First type")
    second=$(printf '%-60s' "Second type")
    printf '     100     100  --\r\nReminder\r\n%s>>%s\r\n%s>>%s\r\n' \
        "$first" "$WORK/first.BIN" "$second" "$WORK/second.BIN" >"$WORK/QUILPOST.INI"
}

# Starts the program afresh and waits until its main window is up and idle.
fresh_program() {
    if [ -n "$PROGRAM_PID" ]; then
        kill -KILL "$PROGRAM_PID" 2>/dev/null || true
        wait "$PROGRAM_PID" 2>/dev/null || true
        PROGRAM_PID=""
    fi
    settings
    start_program
    MAIN=$(wait_window '^QUILPOST$')
    sleep 0.8
}

jobs_printed() { ls "$CUPS_DIR/jobs" | grep -vc part || true; }

# Types $1 into the field that has the keyboard, presses Enter (Print), and
# checks that the next job holds "$2" (the template's name and the line).
type_and_print() {
    local before
    before=$(jobs_printed)
    type_text "$1"
    keys Return
    wait_for "[ \$(jobs_printed) -gt $before ]" 50 || fail "$STEP: no job printed after typing $1"
    local job
    job=$(ls -t "$CUPS_DIR/jobs" | grep -v part | head -n 1)
    grep -q "$2" "$CUPS_DIR/jobs/$job" || fail "$STEP: the job holds $(cat "$CUPS_DIR/jobs/$job")"
}

click_main() { xdotool mousemove --window "$MAIN" "$1" "$2" click 1; sleep 0.3; }

after_add_envelope_type() {
    STEP="$WM: after Add envelope type"
    fresh_program
    keys alt+f g a
    wait_window '^Template File Name$' >/dev/null
    sleep 0.3
    type_text "$WORK/second.BIN"
    keys Return
    wait_window '^Add Envelope Type$' >/dev/null
    sleep 0.3
    type_text "Third type"
    keys Return
    wait_window '^QUILPOST$' >/dev/null
    sleep 0.3
    keys Return  # the question after adding: Yes
    sleep 0.5
    type_and_print "Ann Add" "First:Ann Add|"
}

after_list_choice_by_mouse() {
    STEP="$WM: after a choice from the drop-down list by mouse"
    fresh_program
    click_main 233 170  # the drop-down button of Envelope Type
    click_main 70 216   # "Second type" in the list
    click_main 460 170  # address line 1
    type_and_print "Bob List" "Second:Bob List|"
}

after_click_on_main_while_modal() {
    STEP="$WM: after a click on the main window while the product information is up"
    fresh_program
    keys alt+h p
    wait_window '^QUILPOST - Product Information$' >/dev/null
    sleep 0.3
    click_main 641 200  # the main window's scroll bar, right of the box
    keys Return        # the box's OK
    wait_for "! xdotool search --onlyvisible --name '^QUILPOST - Product Information$'" 50 ||
        fail "$STEP: Enter did not reach the product information box"
    sleep 0.3
    type_and_print "Cy Modal" "First:Cy Modal|"

    STEP="$WM: after a click on the main window while the file dialog is up"
    fresh_program
    keys alt+f g a
    wait_window '^Template File Name$' >/dev/null
    sleep 0.3
    click_main 15 300  # left of Print, beside the dialog
    type_text "$WORK/second.BIN"
    keys Return
    wait_window '^Add Envelope Type$' 30 >/dev/null
    sleep 0.3
    type_text "Third type"
    keys Return
    sleep 0.5
    keys Return  # the question after adding: Yes
    sleep 0.5
    type_and_print "Di Dialog" "First:Di Dialog|"
}

alt_g_after_alt_f4() {
    STEP="$WM: Alt+G after Alt+F4 on the product information"
    fresh_program
    offer_clipboard $'Di Clip\r\nStreet'
    keys alt+h p
    wait_window '^QUILPOST - Product Information$' >/dev/null
    sleep 0.3
    keys alt+F4
    wait_for "! xdotool search --onlyvisible --name '^QUILPOST - Product Information$'" 50 ||
        fail "$STEP: Alt+F4 did not close the product information box"
    sleep 0.3
    keys alt+g
    sleep 0.5
    local before
    before=$(jobs_printed)
    keys alt+p  # Print (Enter would press Get Clipboard Text again, which has the focus now)
    wait_for "[ \$(jobs_printed) -gt $before ]" 50 || fail "$STEP: no job printed"
    job=$(ls -t "$CUPS_DIR/jobs" | grep -v part | head -n 1)
    grep -q "First:Di Clip|Street|" "$CUPS_DIR/jobs/$job" || fail "$STEP: the job holds $(cat "$CUPS_DIR/jobs/$job")"
    kill "$XCLIP_PID" 2>/dev/null || true
    XCLIP_PID=""
}

# The window manager gives window $1 the keyboard, as Alt+Tab does; on a
# bare server the keyboard is put there directly.
host_activate() {
    if [ "$WM" = openbox ]; then xdotool windowactivate "$1"; else xdotool windowraise "$1" windowfocus "$1"; fi
    sleep 0.4
}

# The help window: the visible QUILPOST window that is not the main one.
help_window() {
    wait_for "xdotool search --onlyvisible --name '^QUILPOST$' | grep -vx $MAIN" 50 || fail "$STEP: no help window"
    xdotool search --onlyvisible --name '^QUILPOST$' | grep -vx "$MAIN" | head -n 1
}

# F2 (general help) brings the help window up with the keyboard; once it is
# closed, the keys are the main window's again.
f2_reaches_the_main_window() {
    local help=$1
    keys F2
    wait_for "[ \$(xdotool getwindowfocus) = $help ]" 30 || fail "$STEP: F2 did not bring up the help window"
    keys alt+F4
    sleep 0.4
    type_and_print "$2" "First:$2|"
}

after_help_in_a_dialog() {
    STEP="$WM: F2 after help in Set Default and Alt+F4 on the dialog"
    fresh_program
    keys alt+f g s
    local dialog
    dialog=$(wait_window '^Set Default Envelope$')
    sleep 0.3
    keys Tab Tab Tab space  # the Help button
    local help
    help=$(help_window)
    sleep 0.3
    host_activate "$dialog"
    keys alt+F4
    wait_for "! xdotool search --onlyvisible --name '^Set Default Envelope$'" 50 || fail "$STEP: Alt+F4 did not close it"
    sleep 0.4
    f2_reaches_the_main_window "$help" "Ed Help"

    local how
    for how in Return alt+F4 click; do
        STEP="$WM: F2 after F1 in the product information and $how"
        fresh_program
        keys alt+h p
        local about
        about=$(wait_window '^QUILPOST - Product Information$')
        sleep 0.3
        keys F1
        help=$(help_window)
        sleep 0.3
        host_activate "$about"
        if [ "$how" = click ]; then
            xdotool mousemove --window "$about" 275 349 click 1  # the part of OK beside the help window
        else
            keys "$how"
        fi
        wait_for "! xdotool search --onlyvisible --name '^QUILPOST - Product Information$'" 50 ||
            fail "$STEP: the box stayed open"
        sleep 0.4
        f2_reaches_the_main_window "$help" "Al About"
    done
}

run_all() {
    after_add_envelope_type
    after_list_choice_by_mouse
    after_click_on_main_while_modal
    alt_g_after_alt_f4
    after_help_in_a_dialog
}

WM="bare X"
run_all
if command -v openbox >/dev/null 2>&1; then
    WM="openbox"
    openbox >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window" 50 || fail "openbox did not start"
    run_all
else
    echo "openbox is not installed: the window-manager round is skipped"
fi
echo "18 passed, 0 failed"
