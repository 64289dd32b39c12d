#!/usr/bin/env bash
# The man page: installed as written, free of lint under groff and mandoc,
# and covering the command line and every variable the program reads.
source "$(dirname "$0")/lib.sh" "$@"
need man mandoc

prefix=$(install_tree)
page="$prefix/share/man/man1/quilpost.1.gz"
gzip -dc "$page" | cmp -s - "$SRC/data/quilpost.1" || fail "the installed man page is not data/quilpost.1"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings: $warnings"
lint=$(mandoc -T lint "$SRC/data/quilpost.1" 2>&1) || true
[ -z "$lint" ] || fail "mandoc -T lint: $lint"

text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
    grep -q "^$section\$" <<<"$text" || fail "the man page has no $section section"
done
for word in /C QUILPOST.INI Quilpost.Hlp HELP PM_CODEPAGE PM_DRIVER PM_PROFILE PM_SCALE PRINTER LPDEST CUPS_SERVER; do
    grep -qw -- "$word" <<<"$text" || fail "the man page does not mention $word"
done
echo "man page: all checks passed"
