#!/usr/bin/env bash
# A first start in an empty folder: the program offers to create its
# settings file, takes an address typed in, and writes the file at Alt+F4.
source "$(dirname "$0")/lib.sh" "$@"
start_x
start_program
wait_window '^QUILPOST$' >/dev/null
sleep 0.3
shot first-run-question
keys Return                       # "Create one now?" - Yes
wait_for "[ -f '$WORK/QUILPOST.INI' ]" 50 || fail "no settings file after Yes"
sleep 0.3
type_text "Ann Smith"
keys Tab
type_text "12 Main Street"
keys Tab
type_text "Springfield"
sleep 0.3
shot first-run-address
keys alt+F4
wait_exit 0
head -c 20 "$WORK/QUILPOST.INI" | grep -q '^ *[0-9-]* *[0-9-]*  --' || fail "line 1: $(head -n1 "$WORK/QUILPOST.INI")"
sed -n 2p "$WORK/QUILPOST.INI" | grep -q 'Envelope goes flap down and to the left' || fail "reminder missing"
echo "1 passed, 0 failed"
