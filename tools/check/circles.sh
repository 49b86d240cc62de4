#!/bin/sh
# Fails when folders include each other in a circle, naming each circle: its folders, and
# for every include between them one file and line that makes it. A file's folder is where
# it lies (engine/scene, game/menu, engine/audio/sdl_mixer); every quoted include of a .h or
# .cpp file of engine/, framework/, game/, showcase/, shell/ and host/ counts. The circles
# that are part of the design are declared, each with its reason, in circles-declared.txt.
#   tools/check/circles.sh          checks the checkout
#   tools/check/circles.sh TREE     checks the tree in the folder TREE (for the check's test)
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

# One line per quoted include: file, line number, included path; sorted, so that the
# include named for an edge is always the same one.
list "$@" | grep -E '\.(cpp|h)$' | while read -r file; do
    [ -f "$file" ] || continue
    awk -v file="$file" '
        match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/) {
            s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s)
            print file, FNR, s
        }' "$file"
done | LC_ALL=C sort -k1,1 -k2,2n | awk -v declared="$DIR/circles-declared.txt" '
    function folder(p) { sub(/\/[^\/]*$/, "", p); return p }
    function ours(p) { return p ~ /^(engine|framework|game|showcase|shell|host|web)\// }
    function node(f) {
        if (!(f in seen)) { seen[f] = 1; names[++n] = f }
    }
    BEGIN {
        # Each line: a folder and the folders it may include, and be included by, in a
        # circle; everything after # is the reason.
        while ((getline line < declared) > 0) {
            sub(/#.*/, "", line)
            k = split(line, f, " ")
            for (i = 2; i <= k; i++) { allowed[f[1] SUBSEP f[i]] = 1; allowed[f[i] SUBSEP f[1]] = 1 }
        }
    }
    {
        file = $1; inc = $3
        if (!ours(inc)) next
        a = folder(file); b = folder(inc)
        if (a == b || a == "" || b == "") next
        node(a); node(b)
        if (!((a, b) in edge)) edge[a, b] = file ":" $2 " includes \"" inc "\""
    }
    END {
        # Folders in name order, so that circles and their edges are listed alike every run.
        for (i = 2; i <= n; i++) {
            v = names[i]
            for (j = i - 1; j >= 1 && names[j] > v; j--) names[j + 1] = names[j]
            names[j + 1] = v
        }
        for (i = 1; i <= n; i++) for (j = 1; j <= n; j++)
            if ((names[i], names[j]) in edge) reach[i, j] = 1
        for (k = 1; k <= n; k++) for (i = 1; i <= n; i++) if ((i, k) in reach)
            for (j = 1; j <= n; j++) if ((k, j) in reach) reach[i, j] = 1
        bad = 0
        for (i = 1; i <= n; i++) {
            if (i in placed) continue
            # The circle of folder i: the folders it reaches that reach it back.
            m = 0
            for (j = 1; j <= n; j++)
                if (j == i || (((i, j) in reach) && ((j, i) in reach))) { member[++m] = j; placed[j] = 1 }
            if (m < 2) continue
            ok = 1; text = ""; edges = ""
            for (x = 1; x <= m; x++) {
                text = text (x > 1 ? " " : "") names[member[x]]
                for (y = 1; y <= m; y++) {
                    a = names[member[x]]; b = names[member[y]]
                    if (!((a, b) in edge)) continue
                    if (!((a, b) in allowed)) ok = 0
                    edges = edges "kiro:   " a " -> " b ": " edge[a, b] "\n"
                }
            }
            if (ok) continue
            printf "kiro: folders include each other in a circle: %s\n%s", text, edges > "/dev/stderr"
            bad = 1
        }
        exit bad
    }'
