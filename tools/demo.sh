#!/usr/bin/env bash
# Shows QUILPOST's main job on a machine without a display: a virtual
# display and a private CUPS server, the real program printing a sample
# address from the clipboard (/C) on a sample envelope, then a screenshot
# of the main window and the printed envelope rendered as pictures.
# Everything it started is stopped before it ends.
#   demo.sh PROGRAM OUT_DIR
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
cups_script="$root/tools/cups/cups-server"
template="$(dirname "$program")/templates/us10-postscript.BIN"

say() { echo "quilpost: $*"; }
die() {
    echo "quilpost: $*" >&2
    exit 1
}
for tool in Xvfb xclip xdotool import convert gs; do
    command -v "$tool" >/dev/null 2>&1 ||
        die "no display, and $tool is missing for the demonstration (make run installs the packages it needs)"
done
[ -x "$program" ] || die "$program was not built"
[ -f "$template" ] || die "the sample template $template is missing"

work=$(mktemp -d "${TMPDIR:-/tmp}/quilpost-demo-XXXXXX")
xvfb_pid="" program_pid="" xclip_pid="" cups_dir=""
cleanup() {
    set +e
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
    [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -n "$cups_dir" ] && "$cups_script" stop "$cups_dir" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits up to $2 tenths of a second for the command $1 to succeed.
wait_for() {
    local tries=$2
    until eval "$1" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

say "no display: showing the main job on a virtual one instead"
# The display number arrives in pieces; it is complete with its newline.
Xvfb -displayfd 3 -screen 0 800x600x24 -noreset -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for '[ "$(tail -c 1 "$work/display" | od -An -c | tr -d " ")" = "\\n" ]' 100 ||
    die "the virtual display did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

cups_dir="$work/cups"
eval "$("$cups_script" start "$cups_dir" --default ps)" || die "the private CUPS server did not start"

# A settings file with one envelope type, the sample US #10 on PostScript.
name=$(printf '%-60s' "US #10 envelope (PostScript)")
printf '      40      80  --\r\nEnvelope goes flap down and to the left\r\n%s>>%s\r\n' \
    "$name" "$template" >"$work/QUILPOST.INI"
printf 'Ann Smith\nSmith & Daughters (Stationers)\n12 Main Street\nSpringfield, IL 62701\n' >"$work/address"
xclip -selection clipboard -i -quiet <"$work/address" >/dev/null 2>&1 &
xclip_pid=$!
wait_for "xclip -selection clipboard -o | grep -q 'Ann Smith'" 50 || die "the clipboard did not take the address"

(cd "$work" && exec env -u PM_DRIVER SDL_AUDIODRIVER=dummy "$program" /C >"$work/program.log" 2>&1) &
program_pid=$!
wait_for "ls '$cups_dir/jobs' | grep -qv part" 100 || die "no job was printed: $(cat "$work/program.log")"
job="$cups_dir/jobs/$(ls "$cups_dir/jobs" | grep -v part | head -n 1)"
wait_for "xdotool search --onlyvisible --name '^QUILPOST\$'" 100 || die "the main window did not appear"
window=$(xdotool search --onlyvisible --name '^QUILPOST$' | head -n 1)
sleep 0.3 # its last paint

mkdir -p "$out"
out=$(cd "$out" && pwd)
import -window "$window" "$out/main-window.png" || die "the screenshot failed"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r96 -dTextAlphaBits=4 -dGraphicsAlphaBits=4 \
    -sOutputFile="$work/page.png" "$job" || die "Ghostscript could not render the job"
# The page comes out as the printer feeds it, short edge first; turned to be read.
convert "$work/page.png" -strip -rotate 90 -bordercolor '#8a8a8a' -border 1 "$out/envelope.png"

kill -TERM "$program_pid"
wait_for "! kill -0 $program_pid" 50 || true
say "printed the address on the clipboard on a US #10 envelope, as a PostScript job:"
say "  the main window:   $out/main-window.png"
say "  the envelope:      $out/envelope.png"
say "on a real display: make run (with DISPLAY set), or build/quilpost in the folder for its settings"
