#!/usr/bin/env bash
# Every window a person meets, as the X server shows it: the program's
# in-process walk on the headless desktop (test_program's WindowWalk) draws
# each window and writes the steps it took; the real program takes the same
# steps on Xvfb, bare and under openbox, at scale 1 and 2, and each window
# read back from the X server must equal the headless picture pixel for
# pixel. Only the window's own pixels are read, so what a window manager
# draws around it does not count. The X pictures stay in BUILD/shots/.
source "$(dirname "$0")/lib.sh" "$@"
need import compare
[ -x "$BIN/test_program" ] || fail "$BIN/test_program is not built"
WM_PID=""
trap 'kill $WM_PID 2>/dev/null || true; cleanup' EXIT
FAILED=""

visible_windows() { xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | sort || true; }

# The one visible window of the program not seen before, once it is there.
new_window() {
    local tries=50 fresh
    while [ "$tries" -gt 0 ]; do
        fresh=$(comm -13 "$WORK/seen" <(visible_windows) | tail -n 1)
        [ -n "$fresh" ] && { echo "$fresh"; return 0; }
        tries=$((tries - 1))
        sleep 0.1
    done
    return 1
}

# Reads window $2 until it equals the headless picture $1 (a caret may be
# between blinks), at most about two seconds.
check_picture() {
    local name=$1 window=$2 ref="$REF/$1.png" shot="$BIN/shots/x-$MODE-$1.png" tries=10
    while [ "$tries" -gt 0 ]; do
        if import -window "$window" "$shot" 2>/dev/null &&
            compare -metric AE "$ref" "$shot" null: >/dev/null 2>&1; then
            return 0
        fi
        tries=$((tries - 1))
        sleep 0.2
    done
    local differ
    differ=$(compare -metric AE "$ref" "$shot" "$BIN/shots/x-$MODE-$1-diff.png" 2>&1 || true)
    echo "FAIL: $MODE: the window $name differs from its headless picture in $differ pixels" \
        "(see shots/x-$MODE-$name.png)" >&2
    FAILED="$FAILED $MODE:$name"
}

walk() {
    local scale=$1 run="$WORK/run-$MODE"
    REF="$WORK/ref-$MODE"
    mkdir -p "$run" "$REF"
    QUILPOST_PICTURES="$REF" QUILPOST_PICTURES_FOLDER="$run" QUILPOST_PICTURES_SCALE="$scale" \
        PM_DRIVER=headless "$BIN/test_program" --gtest_filter='WindowWalk.*' >"$WORK/walk.log" 2>&1 ||
        { cat "$WORK/walk.log" >&2; fail "$MODE: the headless walk failed"; }
    (cd "$run" && exec env -u PM_DRIVER SDL_AUDIODRIVER=dummy PM_SCALE="$scale" "$PROGRAM" \
        >"$WORK/program.log" 2>&1) &
    PROGRAM_PID=$!
    local main
    main=$(wait_window '^QUILPOST$')
    # The headless walk has no pointer: a pointer left where a menu opens
    # would highlight the item under it.
    xdotool mousemove 0 0
    : >"$WORK/seen"
    sleep 0.5
    local line window
    while read -r line; do
        case "$line" in
            picture\ *)
                window=$(new_window) || { FAILED="$FAILED $MODE:${line#picture }(never shown)"; continue; }
                check_picture "${line#picture }" "$window"
                visible_windows >"$WORK/seen"
                ;;
            key\ type\ *) type_text "$run/test.BIN" ;;
            key\ click\ *)
                set -- ${line#key click }
                xdotool mousemove --window "$main" $(($1 * scale)) $(($2 * scale)) click 1
                ;;
            key\ *) keys "${line#key }" ;;
            step)
                # Windows shown and hidden again between pictures are not new.
                sleep 0.4
                comm -12 "$WORK/seen" <(visible_windows) >"$WORK/still" || true
                mv "$WORK/still" "$WORK/seen"
                ;;
        esac
    done <"$REF/walk.txt"
    # It would ask whether to save the changes: nothing of it is needed now.
    kill -KILL "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
}

for scale in 1 2; do
    for wm in bare openbox; do
        MODE="$wm-s$scale"
        if [ "$wm" = openbox ] && ! command -v openbox >/dev/null 2>&1; then
            echo "openbox is not installed: $MODE is skipped"
            continue
        fi
        start_x "$((1024 * scale))x$((768 * scale))x24"
        if [ "$wm" = openbox ]; then
            openbox >"$WORK/openbox.log" 2>&1 &
            WM_PID=$!
            wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window" 50 || fail "openbox did not start"
            sleep 0.5  # it names itself before it manages new windows
        fi
        walk "$scale"
        [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
        WM_PID=""
        stop_x
    done
done
[ -z "$FAILED" ] || fail "windows not as drawn headless:$FAILED"
echo "every window as drawn headless"
