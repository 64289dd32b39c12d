# Shared steps of the end-to-end tests: a private X server, the real
# program on it, xdotool as the person at the keyboard.
# Usage: source lib.sh BINARY_DIR SOURCE_DIR
set -euo pipefail

BIN=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
PROGRAM="$BIN/quilpost"
WORK=$(mktemp -d /tmp/quilpost-e2e-XXXXXX)
XVFB_PID=""
PROGRAM_PID=""
CUPS_DIR=""
XCLIP_PID=""

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cleanup() {
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "$CUPS_DIR" ] && "$SRC/tools/cups/cups-server" stop "$CUPS_DIR" >/dev/null 2>&1 || true
    [ -n "$XCLIP_PID" ] && kill "$XCLIP_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 0; }
    done
}

# Waits up to $2 tenths of a second for the command $1 to succeed.
wait_for() {
    local tries=${2:-100}
    while ! eval "$1" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# A private X server of screen size $1 (1024x768x24 unless given). It picks
# a free display itself (-displayfd), so runs side by side never share one.
start_x() {
    stop_x
    rm -f "$WORK/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -noreset -nolisten tcp \
        3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    # The number arrives in pieces; it is whole with its newline.
    wait_for '[ "$(tail -c 1 "$WORK/display" | od -An -c | tr -d " ")" = "\\n" ]' 100 ||
        fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    wait_for "xdpyinfo" 100 || fail "Xvfb did not answer on $DISPLAY"
}

stop_x() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

# Starts the program in $WORK with the arguments given.
start_program() {
    (cd "$WORK" && exec env -u PM_DRIVER SDL_AUDIODRIVER=dummy "$PROGRAM" "$@" >"$WORK/program.log" 2>&1) &
    PROGRAM_PID=$!
}

# Waits for a visible top-level window whose title matches the regex $1.
wait_window() {
    wait_for "xdotool search --onlyvisible --name '$1'" "${2:-100}" || fail "no window named $1"
    xdotool search --onlyvisible --name "$1" | head -n 1
}

# Waits until the program has ended and checks its exit code.
wait_exit() {
    local tries=100
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "the program did not end"
        sleep 0.1
    done
    local code=0
    wait "$PROGRAM_PID" || code=$?
    PROGRAM_PID=""
    [ "$code" -eq "${1:-0}" ] || { cat "$WORK/program.log" >&2; fail "exit code $code"; }
}

keys() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 20 "$1"; }

# A private CUPS server with queue $1 as the default printer.
# No lpoptions of the user's or the machine's chooses another default.
start_cups() {
    CUPS_DIR="$WORK/cups"
    eval "$("$SRC/tools/cups/cups-server" start "$CUPS_DIR" --default "${1:-raw}")"
    export CUPS_SERVERROOT="$CUPS_DIR" XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}" HOME="$WORK"
}

shot() { import -window root "$BIN/shots/e2e-$1.png" 2>/dev/null || true; }

# A settings file at 100,100 with options $1 (e.g. AI, AC, --) and one
# envelope type, "Test template", over a PostScript-like template with six
# markers in $WORK/test.BIN.
test_template_settings() {
    printf '%%!\n(aaa) show (aaa) show (aaa) show (aaa) show (aaa) show (aaa) show\n' >"$WORK/test.BIN"
    printf '     100     100  %s\r\nReminder\r\n%-60s>>%s\r\n' "$1" "Test template" "$WORK/test.BIN" \
        >"$WORK/QUILPOST.INI"
}

# Puts text $1 on the clipboard (xclip keeps offering it until cleanup) and
# waits until it can be read back, by its first line.
offer_clipboard() {
    [ -n "$XCLIP_PID" ] && kill "$XCLIP_PID" 2>/dev/null
    printf '%s' "$1" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
    XCLIP_PID=$!
    local first="${1%%$'\r'*}"
    wait_for "xclip -selection clipboard -o | grep -qF '$first'" 50 || fail "the clipboard did not take '$first'"
}

need Xvfb xdotool xdpyinfo
[ -x "$PROGRAM" ] || fail "$PROGRAM is not built"
mkdir -p "$BIN/shots"
