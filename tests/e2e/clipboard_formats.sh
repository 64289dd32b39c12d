#!/usr/bin/env bash
# Get Clipboard Text with what other X programs offer: an empty text, text
# only as STRING (Latin-1) or TEXT, and a text of several megabytes that X
# hands over in pieces. Each is checked by the job that Print sends.
source "$(dirname "$0")/lib.sh" "$@"
need xclip cupsd
start_x
start_cups raw
printf 'First:aaa|aaa|aaa|aaa|aaa|aaa\n' >"$WORK/first.BIN"
name=$(printf '%-60s' "First type")
printf '     100     100  --\r\nReminder\r\n%s>>%s\r\n' "$name" "$WORK/first.BIN" >"$WORK/QUILPOST.INI"
start_program
wait_window '^QUILPOST$' >/dev/null
sleep 0.8

# Offers the file $1 on the clipboard as target $2.
offer() {
    [ -n "$XCLIP_PID" ] && kill "$XCLIP_PID" 2>/dev/null || true
    xclip -selection clipboard -t "$2" -i -quiet <"$1" >/dev/null 2>&1 &
    XCLIP_PID=$!
    wait_for "xclip -selection clipboard -o -t TARGETS | grep -qx '$2'" 50 || fail "xclip did not offer $2"
}

jobs_printed() { ls "$CUPS_DIR/jobs" | grep -vc part || true; }

# Presses Get Clipboard Text and Print, and compares the job with the file $2.
import_and_print() {
    local case=$1 expected=$2 before
    before=$(jobs_printed)
    keys alt+g
    sleep "${3:-0.5}"
    keys alt+p
    wait_for "[ \$(jobs_printed) -gt $before ]" 100 || { shot "clipboard-$case"; fail "$case: no job printed"; }
    local job
    job=$(ls -t "$CUPS_DIR/jobs" | grep -v part | head -n 1)
    cmp -s "$CUPS_DIR/jobs/$job" "$expected" || fail "$case: the job holds $(od -c "$CUPS_DIR/jobs/$job" | head -n 5)"
}

type_text "Old"  # into address line 1: an empty text clears it
printf '' >"$WORK/empty.txt"
offer "$WORK/empty.txt" UTF8_STRING
printf 'First:|||||\n' >"$WORK/expect-empty"
import_and_print "an empty text" "$WORK/expect-empty"

printf 'M\xfcller\r\nStra\xdfe 5' >"$WORK/latin1.txt"
printf 'First:M\x81ller|Stra\xe1e 5||||\n' >"$WORK/expect-latin1"
offer "$WORK/latin1.txt" STRING
import_and_print "STRING only" "$WORK/expect-latin1"

printf 'Text Only\r\nLine 2' >"$WORK/text.txt"
printf 'First:Text Only|Line 2||||\n' >"$WORK/expect-text"
offer "$WORK/text.txt" TEXT
import_and_print "TEXT only" "$WORK/expect-text"

{
    printf 'Big Address\r\nSecond Line\r\n'
    head -c 6000000 /dev/zero | tr '\0' 'x' | fold -w 100
} >"$WORK/big.txt"
x50=$(printf '%050d' 0 | tr 0 x)
printf 'First:Big Address|Second Line|%s|%s|%s|%s\n' "$x50" "$x50" "$x50" "$x50" >"$WORK/expect-big"
offer "$WORK/big.txt" UTF8_STRING
import_and_print "6 MB in pieces" "$WORK/expect-big" 3
echo "4 passed, 0 failed"
