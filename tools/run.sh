#!/usr/bin/env bash
# Starts QUILPOST on the user's display.
set -euo pipefail
program="${1:-build/quilpost}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "quilpost: no display: set DISPLAY or WAYLAND_DISPLAY to the desktop to run on (or use PM_DRIVER=headless for tests)" >&2
    exit 1
fi
if [ ! -x "$program" ]; then
    echo "quilpost: $program was not built" >&2
    exit 1
fi

# PRINTER SET-UP: with no default printer, the private CUPS server is
# started here and the run says where the jobs go (printing).

exec "$program"
