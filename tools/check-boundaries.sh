#!/usr/bin/env bash
# Fails when a file opened a header it may not see, as the compiler recorded
# it in the dependency file (-MD) of the file's object: a host library's
# header outside the folders that wrap it, a platform header other than the
# public API in the program, a program layer reaching up, or a platform
# folder reaching one it has no edge to. A header reached through another
# header counts as much as one included directly, however it is spelled.
#   check-boundaries.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
root="$(cd "${1:?usage: check-boundaries.sh SOURCE_DIR BUILD_DIR}" && pwd -P)"
build="$(cd "${2:?usage: check-boundaries.sh SOURCE_DIR BUILD_DIR}" && pwd -P)"

# Dependency files of objects that exist and of sources that still exist.
depfiles=()
while IFS= read -r -d '' d; do
    [[ -f "${d%.d}" ]] && depfiles+=("$d")
done < <(find "$build" -path '*/CMakeFiles/*' -name '*.o.d' -print0)
[[ ${#depfiles[@]} -gt 0 ]] || exit 0

awk -v root="$root/" '
# "a/b/../c" -> "a/c"
function normal(p,    n, i, k, part, out) {
    n = split(p, part, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (part[i] == "" || part[i] == ".") { if (i == 1) out[++k] = ""; continue }
        if (part[i] == ".." && k > 1) { k--; continue }
        out[++k] = part[i]
    }
    p = out[1]
    for (i = 2; i <= k; i++) p = p "/" out[i]
    return p
}

# What a header is: a host library, a folder of ours, or nothing to check.
function zone(h,    rel, n, part) {
    if (h ~ /\/SDL2\//) return "host:sdl"
    if (h ~ /\/(X11|xcb)\//) return "host:x11"
    if (h ~ /\/cups\//) return "host:cups"
    if (h ~ /\/avahi-(client|common)\//) return "host:cups"  # printer discovery, spl alone
    if (h ~ /\/(cairo|pango-1\.0|harfbuzz|glib-2\.0|fontconfig|freetype2)\//) return "host:graphics"
    if (index(h, root) != 1) return ""
    rel = substr(h, length(root) + 1)
    n = split(rel, part, "/")
    if (part[1] == "platform" && n > 2) return "platform/" part[2]
    if (part[1] == "platform") return ""
    return part[1]
}

# The folder a source file belongs to, as the rules name it.
function owner(rel,    part, n) {
    n = split(rel, part, "/")
    if (part[1] == "platform" || part[1] == "tools") return part[1] "/" part[2]
    return part[1]
}

BEGIN {
    # The program layers and what each may open below itself.
    below["ui"] = "ui"
    below["common"] = "common ui resources"
    below["address"] = "address common ui resources"
    below["settings"] = "settings address common ui resources"
    below["print"] = "print common ui resources"
    below["mainwindow"] = "mainwindow settings print address common ui resources"
    below["app"] = "app mainwindow settings print address common ui resources"

    # The folders of the platform and the folders each may open; the cycles
    # among win, gpi, shell and spl are drawn in ARCHITECTURE.md.
    edges["platform/base"] = ""
    edges["platform/dos"] = ""
    edges["platform/driver"] = "base"
    edges["platform/win"] = "base driver gpi shell spl"
    edges["platform/gpi"] = "driver res shell win"
    edges["platform/shell"] = "base driver gpi spl win"
    edges["platform/spl"] = "driver shell win"
    edges["platform/res"] = "driver gpi win"
    edges["platform/controls"] = "driver gpi res shell win"
    edges["platform/dialogs"] = "controls driver gpi shell win"
    edges["platform/help"] = "controls driver gpi res shell spl win"
    edges["platform/headless"] = "base driver shell win"

    # Host libraries and the folders (prefixes of a source path) that may open them.
    host["host:sdl"] = "platform/driver/sdl/ bench/bench_floor_ tests/driver/sdl_test"
    host["host:x11"] = "platform/driver/sdl/ bench/ tests/driver/sdl_test"
    host["host:cups"] = "platform/spl/ tests/print/ bench/"
    # The help fuzz target lays panels out on a pango context of its own, and
    # the benchmarks measure the drawing of the platform from inside.
    host["host:graphics"] = "platform/gpi/ platform/win/ platform/driver/ platform/headless/ platform/help/ tests/ tools/pictures/ tools/quilpost-template/ bench/ fuzz/help_fuzz"
    status = 0
}

function listed(word, list,    n, i, w) {
    n = split(list, w, " ")
    for (i = 1; i <= n; i++) if (w[i] == word) return 1
    return 0
}

function prefixed(path, list,    n, i, w) {
    n = split(list, w, " ")
    for (i = 1; i <= n; i++) if (index(path, w[i]) == 1) return 1
    return 0
}

# Why src may not open header h, or "" when it may.
function refusal(src, h,    z, o) {
    z = zone(h)
    if (z == "") return ""
    o = owner(src)
    if (z in host) return prefixed(src, host[z]) ? "" : "a host library header only " host[z] " may open"
    if (o in below) {
        if (z == "platform/include") return ""
        if (z ~ /^platform\//) return "a platform header: the program sees only platform/include"
        if (listed(z, "app mainwindow settings print address common ui resources") && !listed(z, below[o]))
            return "the layer " z "/, above " o "/ or beside it"
        return ""
    }
    if (o in edges) {
        if (z == "platform/include")
            return (o == "platform/driver" && h ~ /\/pmheadless\.h$/) ? "the headless API, above the driver" : ""
        if (z ~ /^platform\// && z != o && !listed(substr(z, 10), edges[o]))
            return "platform/" substr(z, 10) "/, which " o "/ has no edge to"
        if (z !~ /^platform\// && z != "") return "the program, above the platform"
    }
    return ""
}

function check(text,    n, i, tok, s, h, why) {
    n = split(text, tok, /[ \t]+/)
    s = ""
    for (i = 1; i <= n; i++) {
        if (tok[i] == "" || tok[i] ~ /:$/) continue
        if (s == "") {
            s = normal(tok[i])
            if (index(s, root) != 1) return
            s = substr(s, length(root) + 1)
            continue
        }
        h = normal(tok[i])
        why = refusal(s, h)
        # The first header of each kind is enough to say.
        if (why != "" && !((s SUBSEP why) in told)) {
            told[s SUBSEP why] = 1
            rel = index(h, root) == 1 ? substr(h, length(root) + 1) : h
            printf "%s: opens %s, %s\n", s, rel, why > "/dev/stderr"
            status = 1
        }
    }
}
# One dependency file: "object: source header header ...", lines ended by "\".
FNR == 1 && NR > 1 { check(text); text = "" }
{ sub(/\\$/, ""); text = text " " $0 }
END { check(text); exit status }
' "${depfiles[@]}"
