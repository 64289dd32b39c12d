#!/usr/bin/env bash
# Each probe is a file of a layer that opens what the layer may not see: the
# compiler writes its dependency file as in a build, and the boundary check
# must refuse it. A file that opens only what it may must pass.
#   probes.sh SOURCE_DIR CXX
set -uo pipefail
root="$(cd "${1:?usage: probes.sh SOURCE_DIR CXX}" && pwd -P)"
cxx="${2:?usage: probes.sh SOURCE_DIR CXX}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# folder|include line|expected: refused, passes, or uncompiled (the header
# needs what the folder's include path does not give it)
probes=(
    'ui|#include "../common/globals.h"|uncompiled'
    'mainwindow|#include <SDL2/SDL.h>|refused'
    'mainwindow|#include <cairo/cairo.h>|refused'
    'mainwindow|#include "../platform/driver/driver.h"|refused'
    'mainwindow|#include "../app/quilpost.h"|refused'
    'ui|#include "../common/context.h"|refused'
    'print|#include "../settings/envtypes.h"|refused'
    'print|#include "../address/address.h"|refused'
    'platform/driver|#include "../win/wm.h"|refused'
    'mainwindow|#include "../settings/envtypes.h"|passes'
    'ui|#include "os2.h"|passes'
)

failed=0
n=0
for probe in "${probes[@]}"; do
    IFS='|' read -r folder line expected <<<"$probe"
    n=$((n + 1))
    build="$work/$n"
    mkdir -p "$build/CMakeFiles/probe.dir"
    printf '%s\nint probe;\n' "$line" >"$work/probe$n.cpp"
    dep="$build/CMakeFiles/probe.dir/probe.cpp.o.d"
    # The probe is compiled as a file of the folder: its quoted includes are
    # looked up there, and its dependency file names it so.
    flags=(-std=c++20 -iquote "$root/$folder" -I "$root" -I "$root/platform/include" -I "$root/platform")
    [[ "$folder" != ui ]] && flags+=(-I "$root/resources")
    if ! "$cxx" "${flags[@]}" $(pkg-config --cflags-only-I sdl2 cairo 2>/dev/null) -MD -MF "$dep" \
        -c -o "$build/CMakeFiles/probe.dir/probe.cpp.o" "$work/probe$n.cpp" 2>"$work/err"; then
        if [[ "$expected" == uncompiled ]]; then
            echo "ok: $folder: '$line' uncompiled: $(grep -m1 error "$work/err")"
            continue
        fi
        echo "FAIL: $folder: '$line' does not compile:" >&2
        cat "$work/err" >&2
        failed=1
        continue
    fi
    sed -i "s|$work/probe$n.cpp|$root/$folder/probe.cpp|" "$dep"
    if "$root/tools/check-boundaries.sh" "$root" "$build" 2>"$work/said"; then
        got=passes
    else
        got=refused
    fi
    if [[ "$got" != "$expected" ]]; then
        echo "FAIL: $folder: '$line' $got, expected $expected" >&2
        cat "$work/said" >&2
        failed=1
    else
        echo "ok: $folder: '$line' $got: $(head -1 "$work/said")"
    fi
done
exit $failed
