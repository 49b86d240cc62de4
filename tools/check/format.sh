#!/bin/sh
# Fails when a C++ file of the tree does not match the committed .clang-format,
# naming each offending file on a line of its own.
#   tools/check/format.sh          check
#   tools/check/format.sh --fix    reformat the offending files in place
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$ROOT"

FORMAT="${CLANG_FORMAT:-}"
if [ -z "$FORMAT" ]; then
    for f in clang-format clang-format-14; do
        if command -v "$f" >/dev/null 2>&1; then
            FORMAT="$f"
            break
        fi
    done
fi
if [ -z "$FORMAT" ]; then
    echo "kiro: format check needs clang-format (tools/install-deps.sh installs it)" >&2
    exit 1
fi

# Our own C++ files: tracked ones in a checkout, every one in an exported tree.
list() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
    else
        find . -path ./build -prune -o -path './build-*' -prune -o \
            \( -name '*.cpp' -o -name '*.h' \) -type f -print | sed 's|^\./||'
    fi
}

# One clang-format per file, a few at a time; each prints the name of a file it
# finds wrong (or fixes it with --fix).
export FORMAT
list | xargs -r -P 4 -n 1 sh -c '
    [ -f "$1" ] || exit 0
    "$FORMAT" --dry-run -Werror "$1" >/dev/null 2>&1 && exit 0
    if [ "$0" = --fix ]; then
        "$FORMAT" -i "$1" && echo "kiro: formatted $1" >&2
    else
        echo "kiro: $1 does not match .clang-format (fix: tools/check/format.sh --fix)" >&2
        exit 1
    fi
' "${1:-check}" || exit 1
