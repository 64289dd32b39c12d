#!/usr/bin/env bash
# PM_DRIVER names the host: a name that is no driver is refused with a word
# of which ones there are and exit status 2, never taken for another.
source "$(dirname "$0")/lib.sh" "$@"
for name in headles SDL x11; do
    status=0
    (cd "$WORK" && PM_DRIVER=$name timeout 10 "$PROGRAM" >"$WORK/out.log" 2>&1) || status=$?
    [ "$status" -eq 2 ] || fail "PM_DRIVER=$name ended with status $status"
    grep -q "PM_DRIVER=$name: there is no such driver; the drivers are sdl headless" "$WORK/out.log" ||
        fail "PM_DRIVER=$name said: $(cat "$WORK/out.log")"
done
[ ! -e "$WORK/QUILPOST.INI" ] || fail "a refused start wrote the settings file"
echo "1 passed, 0 failed"
