#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what clang-format makes of
# it under the root .clang-format; `make format` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-check}"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if [ "$mode" = fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/format-check.$$; then
    grep -E '^[^ ].*: error:' /tmp/format-check.$$ | cut -d: -f1 | sort -u | sed 's/^/format: differs from .clang-format: /' >&2
    rm -f /tmp/format-check.$$
    echo "format: run 'make format' to rewrite them" >&2
    exit 1
fi
rm -f /tmp/format-check.$$
echo "format: all ${#files[@]} C++ files follow .clang-format"
