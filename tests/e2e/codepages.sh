#!/usr/bin/env bash
# Polish, Czech and Russian letters typed and pasted on a real X server keep
# their letters in a folder of code page 852 or 866, and the print job holds
# them as the code page writes them. A new folder takes its code page from
# the locale and records it beside QUILPOST.INI.
source "$(dirname "$0")/lib.sh" "$@"
need xclip cupsd iconv
start_x
start_cups raw

# Types $1 a character at a time: a letter missing from the keymap is lost
# if it comes while the program is still busy with the one before.
type_slowly() {
    local text=$1 i
    for ((i = 0; i < ${#text}; i++)); do
        xdotool type "${text:i:1}"
        sleep 0.15
    done
}

# xdotool maps a letter that is not on the keymap for one key press and
# maps it back at once: a sanitized build reads the press too late to see
# the letter, so there only pasting is tried (typing is tested headless).
SANITIZED=""
grep -q '^QUILPOST_SANITIZE:BOOL=ON' "$BIN/CMakeCache.txt" 2>/dev/null && SANITIZED=1

jobs_printed() { ls "$CUPS_DIR/jobs" | grep -vc part || true; }

# Presses Print and compares the job with $2 (UTF-8) in code page ${cp}.
print_and_compare() {
    local before job
    before=$(jobs_printed)
    keys alt+p
    wait_for "[ \$(jobs_printed) -gt $before ]" 100 || fail "$1: no job printed"
    printf '%s\n' "$2" | iconv -f UTF-8 -t "CP$cp" >"$WORK/expected"
    job=$(ls -t "$CUPS_DIR/jobs" | grep -v part | head -n 1)
    cmp -s "$CUPS_DIR/jobs/$job" "$WORK/expected" ||
        fail "$1: the job holds $(iconv -f "CP$cp" -t UTF-8 "$CUPS_DIR/jobs/$job")"
}

# Runs one folder of code page $1: types line 1 ($2, UTF-8) and prints,
# then pastes it with lines 2 and 3 ($3, $4) and prints again.
print_in_code_page() {
    local cp=$1 typed=$2 pasted2=$3 pasted3=$4
    rm -f "$WORK/QUILPOST.INI"
    printf '%s\r\n' "$cp" >"$WORK/QUILPOST.CP"
    printf 'First:aaa|aaa|aaa|aaa|aaa|aaa\n' >"$WORK/first.BIN"
    printf '     100     100  --\r\nReminder\r\n%-60s>>%s\r\n' "Envelope" "$WORK/first.BIN" >"$WORK/QUILPOST.INI"
    LANG=C.UTF-8 start_program
    wait_window '^QUILPOST$' >/dev/null
    sleep 0.8
    if [ -z "$SANITIZED" ]; then
        type_slowly "$typed"  # into line 1, which has the focus
        sleep 0.3
        shot "codepage-$cp-typed"
        print_and_compare "$cp typed" "First:$typed|||||"
    fi
    offer_clipboard "$typed"$'\r\n'"$pasted2"$'\r\n'"$pasted3"
    keys alt+g
    sleep 0.3
    shot "codepage-$cp-pasted"
    print_and_compare "$cp pasted" "First:$typed|$pasted2|$pasted3|||"
    keys alt+F4
    wait_exit
    [ "$(cat "$WORK/QUILPOST.CP")" = "$cp"$'\r' ] || fail "$cp: QUILPOST.CP changed"
}

print_in_code_page 852 "Zażółć gęślą jaźń" "Příliš žluťoučký kůň" "90-001 Łódź"
print_in_code_page 866 "Съешь же ещё этих" "мягких французских булок" "101000 Москва"

# A new folder in a Polish locale: "Create one now?" Yes, and it is 852.
rm -f "$WORK/QUILPOST.INI" "$WORK/QUILPOST.CP"
LANG=pl_PL.UTF-8 start_program
wait_window '^QUILPOST$' >/dev/null
sleep 0.8
keys Return  # Yes
sleep 0.5
keys alt+F4
wait_exit
[ "$(cat "$WORK/QUILPOST.CP")" = $'852\r' ] || fail "a new folder in pl_PL got $(od -c "$WORK/QUILPOST.CP")"
echo "3 passed, 0 failed"
