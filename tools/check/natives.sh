#!/bin/sh
# Fails when a native method the Java layer calls (a JNIEXPORT function of a .cpp file of
# engine/, framework/, game/, showcase/, shell/ or host/) does not run its body inside
# stage::jniBoundary: the JVM cannot unwind C++ frames, so an exception that left the
# native would abort the process. The body's first statement must be the guard.
#   tools/check/natives.sh          checks the checkout
#   tools/check/natives.sh TREE     checks the tree in the folder TREE (for the check's test)
set -eu
DIR="$(cd "$(dirname "$0")" && pwd)"
if [ $# -gt 0 ]; then
    ROOT="$(cd "$1" && pwd)"
else
    ROOT="$(cd "$DIR/../.." && pwd)"
fi
cd "$ROOT"

list() {
    if [ $# -eq 0 ] && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- \
            'engine/*' 'framework/*' 'game/*' 'showcase/*' 'shell/*' 'host/*' 'web/*'
    else
        find engine framework game showcase shell host web -type f 2>/dev/null || true
    fi
}

list "$@" | grep -E '\.cpp$' | LC_ALL=C sort | while read -r file; do
    [ -f "$file" ] || continue
    # state 0: outside; 1: in a native's signature; 2: before its body's first statement.
    awk -v file="$file" '
        state == 0 && /^[ \t]*(extern "C"[ \t]+)?JNIEXPORT[ \t]/ { state = 1; at = FNR }
        state == 1 {
            if ($0 ~ /\{/) {
                if ($0 ~ /jniBoundary\(/) { state = 0; next }
                state = 2; next
            }
            if ($0 ~ /;[ \t]*$/) state = 0  # a declaration
            next
        }
        state == 2 && /^[ \t]*$/ { next }
        state == 2 {
            if ($0 !~ /^[ \t]*(return[ \t]+)?stage::jniBoundary\(/)
                printf "kiro: %s:%d: a native method runs outside stage::jniBoundary\n", file, at
            state = 0
        }' "$file"
done | awk '{ print } END { exit NR > 0 }'
