#!/usr/bin/env bash
# A template made by quilpost-template, added in QUILPOST through its
# dialogs and printed on the private PostScript queue: the job that arrives
# shows the address and the sender's lines.
source "$(dirname "$0")/lib.sh" "$@"
need cupsd gs
TOOL="$BIN/quilpost-template"
[ -x "$TOOL" ] || fail "$TOOL is not built"
start_x
start_cups ps
"$TOOL" new --size DL --language postscript --from "Anna Bauer|Lindenweg 5" --offset 1.5,-2 \
    -o "$WORK/MYDL.BIN" || fail "new failed"
"$TOOL" check "$WORK/MYDL.BIN" >"$WORK/check.txt" || fail "check failed: $(cat "$WORK/check.txt")"
start_program
wait_window '^QUILPOST$' >/dev/null
sleep 0.3
keys Return # "Create one now?" - Yes
wait_for "[ -f '$WORK/QUILPOST.INI' ]" 50 || fail "no settings file after Yes"
sleep 0.3
keys alt+f g a # File > Change setup > Add envelope type: the file dialog first
wait_window 'Template File Name' >/dev/null
type_text "MYDL.BIN"
keys Return
wait_window 'Add Envelope Type' >/dev/null
type_text "DL with sender"
keys Return # Add
sleep 0.5
keys Return # "Save changes now?" - Yes
wait_for "grep -q 'MYDL.BIN' '$WORK/QUILPOST.INI'" 50 || fail "the envelope type was not saved"
sleep 0.3
window=$(xdotool search --onlyvisible --name '^QUILPOST$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 455)) $((Y + 168)) click 1
type_text "Ann (Jim) Smith"
keys Tab
type_text 'Main Street 12 \ Back'
keys alt+p
wait_for "ls '$CUPS_DIR/jobs' | grep -qv part" 100 || fail "no job printed"
job=$(ls "$CUPS_DIR/jobs" | grep -v part | head -n 1)
shot template-tool-printed
text=$(gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- "$CUPS_DIR/jobs/$job" 2>&1)
for line in "Ann (Jim) Smith" 'Main Street 12 \ Back' "Anna Bauer" "Lindenweg 5"; do
    grep -qF "$line" <<<"$text" || fail "\"$line\" not in the rendered job: $text"
done
echo "1 passed, 0 failed"
