#!/usr/bin/env bash
# Fails when a file includes a host library's header outside the folders
# that wrap that library, a header from above the driver in a driver, or a
# program header against the direction of the program's layers. Each rule: a header pattern (extended regex on the
# name between the brackets) and the folders, relative to the source root,
# whose files may include it.
#   check-boundaries.sh SOURCE_DIR
set -uo pipefail
root="${1:?usage: check-boundaries.sh SOURCE_DIR}"
cd "$root" || exit 2

# The SDL host alone talks to SDL and X11 (the start-up benchmark watches an
# X server from outside the program); the spooler alone to CUPS (the printing
# tests ask the test server about its jobs); cairo and pango stay inside the
# drawing layer, the window manager, the drivers and the help window, which
# lays out and prints its own text (and in the tests that look at pixels,
# the picture tool that draws with cairo itself, and the template tool,
# which turns and outlines a Ghostscript picture). The benchmark's floor
# programs are bare SDL, cairo and pango programs by design.
rules=(
    '^SDL[^/]*\.h$|platform/driver/sdl/ bench/bench_floor_'
    '^X11/|platform/driver/sdl/ bench/'
    '^cups/|platform/spl/ tests/print/ bench/'
    '^(cairo[^/]*|pango/.*|pango[^/]*)\.h$|platform/gpi/ platform/win/ platform/driver/ platform/headless/ platform/help/ tests/ tools/pictures/ tools/quilpost-template/ bench/bench_floor_'
    # The program reaches the platform through os2.h and pmheadless.h only.
    '^platform/|platform/'
    # A driver knows nothing above it: the window system hands it what it
    # needs (hit tests, window names) as functions.
    '^((win|gpi|controls|dialogs|shell|res|help|spl|dos|headless)/.*|pmheadless\.h)$|!platform/driver/'
    # The program's folders depend one way: app/ on mainwindow/, that on
    # settings/, print/ and address/ (print/ on none of the other two), those on common/ (the program-wide
    # state and the services that read it), and common/ on the toolkit ui/,
    # which knows nothing of the program.
    '^(app|common|address|mainwindow|settings|print)/|!ui/'
    '^(app|address|mainwindow|settings|print)/|!common/'
    '^(app|mainwindow|settings|print)/|!address/'
    '^(app|mainwindow|print)/|!settings/'
    '^(app|mainwindow|settings|address)/|!print/'
    '^app/|!mainwindow/'
)

# Folders given as "!A B" are the ones whose files may not include it.
allowed() {
    local file="$1" folders="$2" folder
    if [[ "$folders" == '!'* ]]; then
        for folder in ${folders#!}; do
            [[ "$file" == "$folder"* ]] && return 1
        done
        return 0
    fi
    for folder in $folders; do
        [[ "$file" == "$folder"* ]] && return 0
    done
    return 1
}

status=0
while IFS= read -r match; do
    file="${match%%:*}"
    file="${file#./}"
    [[ "$match" =~ include[[:space:]]*[\<\"]([^\>\"]*) ]] || continue
    header="${BASH_REMATCH[1]}"
    for rule in "${rules[@]}"; do
        # The last | parts the pattern from the folders.
        pattern="${rule%|*}"
        folders="${rule##*|}"
        if [[ "$header" =~ $pattern ]] && ! allowed "$file" "$folders"; then
            if [[ "$folders" == '!'* ]]; then
                echo "$file: includes <$header>, which ${folders#!} may not include" >&2
            else
                echo "$file: includes <$header>, which only $folders may include" >&2
            fi
            status=1
        fi
    done
done < <(grep -rHE --include='*.cpp' --include='*.h' --include='*.c' --exclude-dir='.git' \
              --exclude-dir='build*' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|X11/|cups/|cairo|pango|platform/|pmheadless|(win|gpi|controls|dialogs|shell|res|help|spl|dos|headless|app|common|address|mainwindow|settings|print)/)' .)
exit $status
