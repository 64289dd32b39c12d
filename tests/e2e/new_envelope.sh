#!/usr/bin/env bash
# From a fresh folder to a printed C5 envelope in the window alone: File >
# Change setup > New envelope type with a sender and a printer offset,
# Preview, Create, then Print. The printed job is rendered and its text and
# the places of the address and the sender are checked to within 1 mm. Run
# on the bare X server and under openbox. A second Create of the same
# envelope is written beside the first under the next number.
source "$(dirname "$0")/lib.sh" "$@"

# Waits for a visible window of this title; a search that meets a window
# just being destroyed fails and is tried again.
appears() { wait_for "xdotool search --onlyvisible --name '$1'" "${2:-100}" || fail "no window named $1"; }
need cupsd gs pdftotext
start_x

MM=2.8346457 # points per millimetre
# The envelope fed long edge first lies on the page as it is read, so the
# page's points are the envelope's, from its top left.
ADDRESS_X=$(echo "103 + 1.5" | bc)
ADDRESS_Y=$(echo "73 - 2" | bc)
SENDER_X=$(echo "10 + 1.5" | bc)
SENDER_Y=$(echo "8 - 2" | bc)

# The word's box as pdftotext measures it: "xMin yMin" in millimetres.
word_at() {
    grep -m1 ">$2<" "$1" | sed -E 's/.*xMin="([0-9.]+)" yMin="([0-9.]+)".*/\1 \2/' |
        awk -v mm="$MM" '{ printf "%.2f %.2f\n", $1 / mm, $2 / mm }'
}

near() { # near ACTUAL EXPECTED: within 1 mm
    awk -v a="$1" -v e="$2" 'BEGIN { d = a - e; if (d < 0) d = -d; exit !(d <= 1.0) }'
}

check_place() { # check_place BBOX WORD X Y WHAT
    local at
    at=$(word_at "$1" "$2")
    [ -n "$at" ] || fail "$WM: '$2' is not on the printed envelope"
    set -- "$at" "$3" "$4" "$5"
    local x=${1% *} y=${1#* }
    echo "$WM: $4 at $x, $y mm (made for $2, $3)"
    near "$x" "$2" || fail "$WM: $4 starts at x $x mm, not $2"
    # The block's top is the top of the accented capitals; pdftotext's box
    # starts at the font's ascent, which lies within a millimetre of it.
    near "$y" "$3" || fail "$WM: $4 starts at y $y mm, not $3"
}

one_round() {
    rm -rf "$WORK/run" && mkdir "$WORK/run"
    printf '     100     100  --\r\nReminder\r\n' >"$WORK/run/QUILPOST.INI"
    rm -f "$CUPS_DIR"/jobs/* 2>/dev/null || true
    (cd "$WORK/run" && exec env -u PM_DRIVER SDL_AUDIODRIVER=dummy "$PROGRAM" >"$WORK/program.log" 2>&1) &
    PROGRAM_PID=$!
    appears '^QUILPOST$'
    sleep 0.3
    type_text "Dr. Ann (Annie) Smith"
    keys Tab
    type_text "12 Main Street"
    keys Tab
    type_text "Springfield IL 62704"

    keys F10 f g n
    appears '^New Envelope Type$'
    sleep 0.3
    keys Down Down                 # DL, C4, C5
    keys alt+n                     # long edge first
    keys alt+a
    type_text "A. Sender"
    keys Tab
    type_text "1 High Street"
    keys Tab
    type_text "Oxford OX1 1AA"
    keys alt+o BackSpace
    type_text "1.5"
    keys Tab BackSpace
    keys minus 2
    sleep 0.3
    shot "new-envelope-$ROUND"
    keys alt+v
    appears '^Preview - C5-postscript.BIN$' 300
    sleep 0.5
    shot "new-envelope-preview-$ROUND"
    keys Escape
    wait_for "! xdotool search --onlyvisible --name '^Preview' " 50 || fail "$WM: the preview did not close"
    keys alt+r                     # Create (Enter would press Preview, which has the focus)
    wait_for "[ -f '$WORK/run/C5-postscript.BIN' ]" 50 || fail "$WM: no template written"
    sleep 0.3
    keys Return                    # Save changes now? Yes
    wait_for "grep -q 'C5-postscript' '$WORK/run/QUILPOST.INI'" 50 || fail "$WM: the type was not saved"
    appears '^QUILPOST$'
    sleep 0.3
    keys Return                    # Print, the default button
    wait_for "ls '$CUPS_DIR/jobs' | grep -qv part" 100 || fail "$WM: nothing printed"
    job="$CUPS_DIR/jobs/$(ls "$CUPS_DIR/jobs" | grep -v part | head -n 1)"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$WORK/job.pdf" "$job" ||
        fail "$WM: Ghostscript cannot read the job"
    pdftotext -layout "$WORK/job.pdf" "$WORK/job.txt"
    for line in "Dr. Ann (Annie) Smith" "12 Main Street" "Springfield IL 62704" \
        "A. Sender" "1 High Street" "Oxford OX1 1AA"; do
        grep -qF "$line" "$WORK/job.txt" || fail "$WM: '$line' is not printed: $(cat "$WORK/job.txt")"
    done
    pdftotext -bbox "$WORK/job.pdf" "$WORK/job.html"
    check_place "$WORK/job.html" "Dr." "$ADDRESS_X" "$ADDRESS_Y" "the address"
    check_place "$WORK/job.html" "A." "$SENDER_X" "$SENDER_Y" "the sender"

    # The same envelope once more: the first file stays, the second is numbered.
    before=$(md5sum <"$WORK/run/C5-postscript.BIN")
    keys F10 f g n
    appears '^New Envelope Type$'
    sleep 0.3
    keys Down Down Return
    wait_for "[ -f '$WORK/run/C5-postscript-2.BIN' ]" 50 || fail "$WM: a taken name was not numbered"
    sleep 0.3
    keys Return                    # Save changes now? Yes
    [ "$(md5sum <"$WORK/run/C5-postscript.BIN")" = "$before" ] || fail "$WM: the first template was written over"
    wait_for "grep -q 'C5-postscript-2' '$WORK/run/QUILPOST.INI'" 50 || fail "$WM: the second type was not saved"
    keys alt+F4
    wait_exit 0
}

# The same by mouse on the bare X server, where the windows are where the
# program puts them: the menu, the size list, the feed, Preview and its
# Close, Create and the question's Yes. Only the texts are typed.
geometry() { eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name "$1" | head -n 1)")"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
mouse_round() {
    rm -rf "$WORK/run" && mkdir "$WORK/run"
    printf '     100     100  --\r\nReminder\r\n' >"$WORK/run/QUILPOST.INI"
    (cd "$WORK/run" && exec env -u PM_DRIVER SDL_AUDIODRIVER=dummy "$PROGRAM" >"$WORK/program.log" 2>&1) &
    PROGRAM_PID=$!
    appears '^QUILPOST$'
    sleep 0.5
    geometry '^QUILPOST$'
    click $((X + 22)) $((Y + 35))      # File
    click $((X + 70)) $((Y + 60))      # Change setup
    click $((X + 298)) $((Y + 126))    # New envelope type...
    appears '^New Envelope Type$'
    sleep 0.3
    geometry '^New Envelope Type$'
    local dx=$X dy=$Y
    click $((dx + 496)) $((dy + 66))   # the size list's button
    click $((dx + 192)) $((dy + 132))  # C5
    click $((dx + 349)) $((dy + 182))  # Long edge first
    click $((dx + 178)) $((dy + 251))  # the sender's first line
    type_text "A. Sender"
    click $((dx + 227)) $((dy + 454))  # Preview
    appears '^Preview - C5-postscript.BIN$' 300
    sleep 0.5
    shot "new-envelope-preview-mouse"
    geometry '^Preview - C5-postscript.BIN$'
    click $((X + 45)) $((Y + HEIGHT - 22)) # Close
    wait_for "! xdotool search --onlyvisible --name '^Preview' " 50 || fail "mouse: the preview did not close"
    click $((dx + 330)) $((dy + 454))  # Create
    wait_for "[ -f '$WORK/run/C5-postscript.BIN' ]" 50 || fail "mouse: no template written"
    sleep 0.3
    local box
    box=$(xdotool search --onlyvisible --name '^QUILPOST$' | tail -n 1)
    eval "$(xdotool getwindowgeometry --shell "$box")"
    click $((X + 63)) $((Y + 101))     # Yes
    wait_for "grep -q 'C5-postscript' '$WORK/run/QUILPOST.INI'" 50 || fail "mouse: the type was not saved"
    # What the dialog wrote is what the tool writes for the same choices.
    "$BIN/quilpost-template" new --size C5 --language postscript --feed long --from "A. Sender" \
        -o "$WORK/tool.BIN" || fail "the tool refused the same envelope"
    cmp -s "$WORK/tool.BIN" "$WORK/run/C5-postscript.BIN" || fail "mouse: the dialog's template differs from the tool's"
    keys alt+F4
    wait_exit 0
}

start_cups ps
WM="bare X"
ROUND=bare
one_round
mouse_round
if command -v openbox >/dev/null 2>&1; then
    WM="openbox"
    ROUND=openbox
    openbox >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window" 50 || fail "openbox did not start"
    one_round
    kill "$WM_PID" 2>/dev/null || true
else
    echo "openbox is not installed: the window-manager round is skipped"
fi
echo "1 passed, 0 failed"
