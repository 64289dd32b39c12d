#!/usr/bin/env bash
# An ordinary user whose settings file may be written (mode 0666) in a
# folder that takes no new file (another owner's, mode 0755): an option
# ticked, the exit question answered Yes, and the change is on the disk,
# with the file's owner, mode and folder as they were.
source "$(dirname "$0")/lib.sh" "$@"

RUN_AS=()
USER_MADE=""
if [ "$(id -u)" -eq 0 ]; then
    need useradd userdel setpriv
    USER_MADE="qp-e2e-$$"
    useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_MADE" >/dev/null 2>&1 ||
        { echo "SKIP: no user could be created"; exit 0; }
    trap 'cleanup; userdel "$USER_MADE" >/dev/null 2>&1 || true' EXIT
    RUN_AS=(setpriv --reuid="$(id -u "$USER_MADE")" --regid="$(id -g "$USER_MADE")" --clear-groups)
    FOLDER="$WORK/shared"
    mkdir -m 0755 "$FOLDER"
    chmod 0755 "$WORK"
    mkdir -m 0700 "$WORK/home"
    chown "$USER_MADE" "$WORK/home"
    # The user must reach the program through every folder above it.
    "${RUN_AS[@]}" test -x "$PROGRAM" || { echo "SKIP: $PROGRAM cannot be run as another user"; exit 0; }
else
    FOLDER="$WORK/shared"
    mkdir "$FOLDER"
    mkdir "$WORK/home"
    trap 'chmod 0755 "$FOLDER"; cleanup' EXIT
fi

printf '     100     100  --\r\nReminder\r\n' >"$FOLDER/QUILPOST.INI"
chmod 0666 "$FOLDER/QUILPOST.INI"
[ "$(id -u)" -eq 0 ] || chmod 0555 "$FOLDER"
owner_before=$(stat -c '%u:%g %a %i' "$FOLDER/QUILPOST.INI")

start_x
(cd "$FOLDER" && exec "${RUN_AS[@]}" env -u PM_DRIVER HOME="$WORK/home" SDL_AUDIODRIVER=dummy \
    "$PROGRAM" >"$WORK/program.log" 2>&1) &
PROGRAM_PID=$!
wait_window '^QUILPOST$' >/dev/null
sleep 0.5
# The folder really takes no new file for this user.
if "${RUN_AS[@]}" touch "$FOLDER/probe" 2>/dev/null; then fail "the folder takes new files"; fi
keys alt+n                        # Auto-Minimize after printing
sleep 0.3
keys alt+F4
sleep 0.8
shot readonly-folder-question
keys Return                       # "Would you like to save...?" - Yes
wait_exit 0
head -n 1 "$FOLDER/QUILPOST.INI" | grep -q '^ *[0-9-]* *[0-9-]*  AI' ||
    fail "the answered save is not on the disk: $(head -n 1 "$FOLDER/QUILPOST.INI")"
sed -n 2p "$FOLDER/QUILPOST.INI" | grep -q '^Reminder' || fail "reminder lost"
[ "$(stat -c '%u:%g %a %i' "$FOLDER/QUILPOST.INI")" = "$owner_before" ] ||
    fail "the file changed: $owner_before -> $(stat -c '%u:%g %a %i' "$FOLDER/QUILPOST.INI")"
[ "$(ls -A "$FOLDER")" = "QUILPOST.INI" ] || fail "left in the folder: $(ls -A "$FOLDER")"
echo "1 passed, 0 failed"
