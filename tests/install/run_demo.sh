#!/usr/bin/env bash
# `make run` without a display: the real program prints on a virtual display,
# the two pictures are left behind, and nothing it started keeps running.
source "$(dirname "$0")/lib.sh" "$@"
need Xvfb xclip xdotool import convert gs setsid cupsd

# What the run starts stays in its session, or below its TMPDIR (the print server).
mkdir -p "$WORK/tmp"
code=0
TMPDIR="$WORK/tmp" env -u DISPLAY -u WAYLAND_DISPLAY -u PM_DRIVER setsid --wait bash -c \
    'echo $$ >"$1/session"; exec "$2/tools/run.sh" "$3/quilpost"' _ "$WORK" "$SRC" "$BIN" \
    >"$WORK/run.log" 2>&1 || code=$?
[ "$code" -eq 0 ] || { cat "$WORK/run.log" >&2; fail "make run without a display ended with $code"; }
left=$( (pgrep -a -s "$(cat "$WORK/session")"; pgrep -a -f "$WORK/tmp/") || true)
[ -z "$left" ] || fail "still running afterwards: $left"

[ -z "$(ls -A "$WORK/tmp")" ] || fail "left behind: $(ls "$WORK/tmp")"

# The window whole (not a sliver), the envelope turned to be read and not blank.
read -r width height < <(identify -format '%w %h\n' "$BIN/demo/main-window.png")
[ "$width" -ge 400 ] && [ "$height" -ge 250 ] || fail "the main window's screenshot is ${width}x$height"
read -r width height ink < <(convert "$BIN/demo/envelope.png" -shave 1x1 -format '%w %h %[fx:mean<0.999]\n' info:)
[ "$width" -gt "$height" ] || fail "the envelope picture is not turned to be read: ${width}x$height"
[ "$ink" = 1 ] || fail "the envelope picture is blank"
grep -q "the envelope: *$BIN/demo/envelope.png" "$WORK/run.log" || fail "it did not say where the pictures are"
grep -q "on a real display" "$WORK/run.log" || fail "it did not say how to run on a real display"
echo "make run without a display: all checks passed"
