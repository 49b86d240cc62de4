#!/bin/sh
# The gates ./kiro test passes before it builds: every check runs, so one
# run names every offending file, and the script fails if any check did.
set -u
DIR="$(cd "$(dirname "$0")" && pwd)"
status=0
for check in "$DIR"/format.sh "$DIR"/layering.sh "$DIR"/circles.sh "$DIR"/natives.sh; do
    [ -x "$check" ] || continue
    "$check" || status=1
done
[ "$status" = 0 ] || echo "kiro: a check failed, see the lines above" >&2
exit "$status"
