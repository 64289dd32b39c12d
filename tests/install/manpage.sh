#!/usr/bin/env bash
# The man page: installed as written, free of lint under groff and mandoc,
# and covering the command line and every variable the program reads.
source "$(dirname "$0")/lib.sh" "$@"
need man mandoc

prefix=$(install_tree)
page="$prefix/share/man/man1/quilpost.1.gz"
# Each installed page is the one the build wrote from data/NAME.in, free of lint.
for name in quilpost quilpost-template; do
    installed="$prefix/share/man/man1/$name.1.gz"
    [ "$name" = quilpost-template ] && [ ! -x "$BIN/quilpost-template" ] && continue
    gzip -dc "$installed" | cmp -s - "$BIN/$name.1" || fail "the installed $name.1 is not the one built"
    grep -q '@QUILPOST_VERSION@' "$BIN/$name.1" && fail "$name.1 still holds the version's placeholder"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$installed" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings on $name.1: $warnings"
    lint=$(mandoc -T lint "$BIN/$name.1" 2>&1) || true
    [ -z "$lint" ] || fail "mandoc -T lint on $name.1: $lint"
done

text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
    grep -q "^$section\$" <<<"$text" || fail "the man page has no $section section"
done
for word in /C QUILPOST.INI Quilpost.Hlp HELP PM_CODEPAGE PM_DRIVER PM_PROFILE PM_SCALE PRINTER LPDEST CUPS_SERVER; do
    grep -qw -- "$word" <<<"$text" || fail "the man page does not mention $word"
done
echo "man page: all checks passed"
