#!/usr/bin/env bash
# Starts QUILPOST on the user's display; without one, shows it at work on
# a virtual display and leaves pictures of that in build/demo/.
set -euo pipefail
program="${1:-build/quilpost}"

if [ ! -x "$program" ]; then
    echo "quilpost: $program was not built" >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec "$(dirname "$0")/demo.sh" "$program" "$(dirname "$program")/demo"
fi

# ---- Printer set-up (printing) -------------------------------------------
# With no default printer (and no explicit printer profile), printing goes
# to a private CUPS server whose queues write every job to a file. It keeps
# running after the program ends, for the next run.
cups_script="$(dirname "$0")/cups/cups-server"
if [ -z "${PM_PROFILE:-}" ] && [ -z "${LPDEST:-}${PRINTER:-}" ] && [ -x "$cups_script" ] &&
    ! lpstat -d 2>/dev/null | grep -q '^system default destination:'; then
    cups_dir="$(cd "$(dirname "$program")" && pwd)/cups-run"
    if cups_exports="$("$cups_script" start "$cups_dir")"; then
        eval "$cups_exports"
        echo "quilpost: this machine has no default printer: printing goes to a private CUPS server"
        echo "quilpost:   default queue \"raw\" (also \"ps\", a PostScript printer); each job lands in $cups_dir/jobs/ (one file per job id)"
        echo "quilpost:   switch with: $cups_script default $cups_dir ps; stop it with: $cups_script stop $cups_dir"
    else
        echo "quilpost: no default printer, and the private CUPS server did not start; Print will say so" >&2
    fi
fi
# ---- end of printer set-up -------------------------------------------------

exec "$program"
