#!/usr/bin/env bash
# New envelope type in a folder that takes no new file: Create says so,
# the dialog keeps what was typed, and nothing is added or left behind.
source "$(dirname "$0")/lib.sh" "$@"

# Waits for a visible window of this title; a search that meets a window
# just being destroyed fails and is tried again.
appears() { wait_for "xdotool search --onlyvisible --name '$1'" "${2:-100}" || fail "no window named $1"; }

RUN_AS=()
USER_MADE=""
FOLDER="$WORK/shared"
if [ "$(id -u)" -eq 0 ]; then
    need useradd userdel setpriv
    USER_MADE="qp-e2e-$$"
    useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_MADE" >/dev/null 2>&1 ||
        { echo "SKIP: no user could be created"; exit 0; }
    trap 'cleanup; userdel "$USER_MADE" >/dev/null 2>&1 || true' EXIT
    RUN_AS=(setpriv --reuid="$(id -u "$USER_MADE")" --regid="$(id -g "$USER_MADE")" --clear-groups)
    mkdir -m 0755 "$FOLDER"
    chmod 0755 "$WORK"
    mkdir -m 0700 "$WORK/home"
    chown "$USER_MADE" "$WORK/home"
    "${RUN_AS[@]}" test -x "$PROGRAM" || { echo "SKIP: $PROGRAM cannot be run as another user"; exit 0; }
else
    mkdir "$FOLDER" "$WORK/home"
    trap 'chmod 0755 "$FOLDER"; cleanup' EXIT
fi
printf '     100     100  --\r\nReminder\r\n' >"$FOLDER/QUILPOST.INI"
chmod 0666 "$FOLDER/QUILPOST.INI"
[ "$(id -u)" -eq 0 ] || chmod 0555 "$FOLDER"
settings_before=$(md5sum <"$FOLDER/QUILPOST.INI")

start_x
(cd "$FOLDER" && exec "${RUN_AS[@]}" env -u PM_DRIVER HOME="$WORK/home" SDL_AUDIODRIVER=dummy \
    "$PROGRAM" >"$WORK/program.log" 2>&1) &
PROGRAM_PID=$!
appears '^QUILPOST$'
sleep 0.5
if "${RUN_AS[@]}" touch "$FOLDER/probe" 2>/dev/null; then fail "the folder takes new files"; fi
# The message box is titled as the main window is: two such windows while it is up.
boxes() { xdotool search --onlyvisible --name '^QUILPOST$' | wc -l; }
keys F10 f g n
appears '^New Envelope Type$'
sleep 0.3
keys alt+a
type_text "A. Sender"
keys alt+r                        # Create
sleep 0.8
shot new-envelope-readonly
[ "$(boxes)" -eq 2 ] || fail "no message came"
keys Return                       # OK
sleep 0.5
[ "$(boxes)" -eq 1 ] || fail "the message did not close"
xdotool search --onlyvisible --name '^New Envelope Type$' >/dev/null || fail "the dialog did not stay open"
# The dialog still works: Create again brings the same message.
keys alt+r
sleep 0.8
[ "$(boxes)" -eq 2 ] || fail "the second Create said nothing"
keys Return
sleep 0.3
keys Escape                       # the dialog
sleep 0.3
keys alt+F4
wait_exit 0
[ "$(ls -A "$FOLDER")" = "QUILPOST.INI" ] || fail "left in the folder: $(ls -A "$FOLDER")"
[ "$(md5sum <"$FOLDER/QUILPOST.INI")" = "$settings_before" ] || fail "the settings changed"
echo "1 passed, 0 failed"
