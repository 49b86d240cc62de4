#!/bin/sh
# Fails when a file includes from a higher floor, naming the file, the line and the include.
# Floors, lowest first, as CMake links them: engine <- framework <- shell/core <- game <-
# shell/entry <- host, with web/ (the browser host) on the host's floor. showcase/ (a second
# app on the same library) stands beside game: it
# may include what game may, and shell/entry and host may include it, but the two apps never
# include each other. Inside the engine base/ and core/ are the ground (base includes only
# itself, core only base and core) and director/ is the roof (nothing else in the engine
# includes it). tests/, tools/, bench/ are exempt, and there are no exceptions: pass things
# down (a value set at start, an interface, a call-back) instead of including upward.
set -eu
DIR="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$DIR/../.." && pwd)"
cd "$ROOT"

list() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- \
            'engine/*' 'framework/*' 'game/*' 'showcase/*' 'shell/*' 'host/*' 'web/*'
    else
        find engine framework game showcase shell host web -type f 2>/dev/null
    fi
}

# One line per quoted include of our own code: file, line number, included path.
list | grep -E '\.(cpp|h)$' | while read -r file; do
    [ -f "$file" ] || continue
    awk -v file="$file" '
        match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/) {
            s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s)
            print file, FNR, s
        }' "$file"
done | awk '
    function floor(p) {
        if (p ~ /^engine\//) return 0
        if (p ~ /^framework\//) return 1
        if (p ~ /^shell\/core\//) return 2
        if (p ~ /^(game|showcase)\//) return 3
        if (p ~ /^shell\//) return 4
        if (p ~ /^(host|web)\//) return 5
        return -1
    }
    # The floor a path stands on by name: shell/core and shell/entry are floors of their own.
    function top(p) { split(p, a, "/"); return a[1] == "shell" ? a[1] "/" a[2] : a[1] }
    function module(p) { split(p, a, "/"); return a[1] "/" a[2] }
    {
        file = $1; n = $2; inc = $3
        from = floor(file); to = floor(inc)
        if (to < 0) next
        why = ""
        if (to > from) why = top(file) " is below " top(inc)
        else if (to == from && to == 3 && top(file) != top(inc)) why = top(file) " and " top(inc) " are apps side by side"
        else if (from == 0 && to == 0) {
            m = module(file); t = module(inc)
            if (m == "engine/base" && t != "engine/base") why = "engine/base includes only engine/base"
            else if (m == "engine/core" && t != "engine/base" && t != "engine/core") why = "engine/core stands only on engine/base"
            else if (t == "engine/director" && m != "engine/director") why = "engine/director is the roof of the engine"
        }
        if (why != "") {
            printf "kiro: %s:%s: includes \"%s\" from a higher floor (%s)\n", file, n, inc, why > "/dev/stderr"
            bad = 1
        }
    }
    END { exit bad }'
