# Shared steps of the install tests: an install tree in a folder of its own.
# Usage: source lib.sh BINARY_DIR SOURCE_DIR
set -euo pipefail

BIN=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
WORK=$(mktemp -d /tmp/quilpost-install-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 0; }
    done
}

# Installs the build into $WORK/prefix (or the prefix $1) and prints where.
install_tree() {
    local prefix=${1:-$WORK/prefix}
    cmake --install "$BIN" --prefix "$prefix" >"$WORK/install.log" 2>&1 || {
        cat "$WORK/install.log" >&2
        fail "cmake --install failed"
    }
    echo "$prefix"
}

# The files an install holds, relative to its prefix, sorted: among them
# the sample templates that the build placed beside the program.
expected_files() {
    compgen -G "$BIN/templates/*.BIN" >/dev/null || fail "the build placed no sample templates in $BIN/templates"
    {
        echo bin/quilpost
        [ -x "$BIN/quilpost-template" ] && echo bin/quilpost-template
        echo libexec/quilpost/launcher
        echo share/applications/quilpost.desktop
        echo share/doc/quilpost/changelog.gz
        echo share/doc/quilpost/copyright
        for size in 16 22 24 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x${size}/apps/quilpost.png"
        done
        echo share/icons/hicolor/scalable/apps/quilpost.svg
        [ -x "$BIN/quilpost-template" ] && echo share/man/man1/quilpost-template.1.gz
        echo share/man/man1/quilpost.1.gz
        echo share/metainfo/quilpost.metainfo.xml
        [ -f "$BIN/Quilpost.Hlp" ] && echo share/quilpost/Quilpost.Hlp
        echo share/quilpost/templates/README.md
        (cd "$BIN/templates" && ls -- *.BIN) | sed 's|^|share/quilpost/templates/|'
    } | LC_ALL=C sort
}

# The files under folder $1, relative to it, sorted.
files_under() {
    (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort
}

# Fails with the difference when the lists in files $1 (expected) and $2 differ.
same_list() {
    diff -u "$1" "$2" >&2 || fail "$3"
}
