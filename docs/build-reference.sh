#!/bin/sh
# Builds the API reference of the library's public headers with Doxygen:
#   build-reference.sh OUTPUT [ROOT]
# OUTPUT receives html/ (open html/index.html) and the warning logs; ROOT is the checkout
# whose headers are read (default: this script's). Two runs of docs/Doxyfile: the first over
# framework/ alone, where an undocumented public member is a warning; the second over every
# public header (engine/ without its backends, framework/, shell/core/, the app entry),
# which writes the HTML. Exit status 1, with every warning on standard error, when either
# run warns about anything; 2 when Doxygen cannot run.
set -eu
[ $# -ge 1 ] || { echo "usage: $0 OUTPUT [ROOT]" >&2; exit 2; }
case "$0" in
  */*) HERE="$(cd "${0%/*}" && pwd)" ;;
  *) HERE="$(pwd)" ;;
esac
mkdir -p "$1"
OUTPUT="$(cd "$1" && pwd)"
ROOT="$(cd "${2:-$HERE/..}" && pwd)"
if ! command -v doxygen >/dev/null 2>&1; then
  echo "docs: doxygen is missing (tools/install-deps.sh installs it)" >&2
  exit 2
fi

# doxygen_run NAME UNDOCUMENTED-WARNS INPUT...: one run into OUTPUT/NAME, its warnings in
# OUTPUT/NAME-warnings.log. Doxygen reads the Doxyfile's paths from the checkout's root.
doxygen_run() {
  name="$1"
  undocumented="$2"
  shift 2
  rm -rf "${OUTPUT:?}/$name"
  mkdir -p "$OUTPUT/$name"
  : >"$OUTPUT/$name-warnings.log"
  (cd "$ROOT" && KIRO_DOCS_OUTPUT="$OUTPUT/$name" KIRO_DOCS_INPUT="$* docs/reference.md" \
    KIRO_DOCS_WARN_UNDOCUMENTED="$undocumented" KIRO_DOCS_WARNINGS="$OUTPUT/$name-warnings.log" \
    doxygen docs/Doxyfile) || { echo "docs: doxygen failed" >&2; exit 2; }
}

doxygen_run framework YES framework
inputs="engine framework"
[ -d "$ROOT/shell/core" ] && inputs="$inputs shell/core"
[ -f "$ROOT/shell/entry/AppEntry.h" ] && inputs="$inputs shell/entry/AppEntry.h"
# shellcheck disable=SC2086
doxygen_run all NO $inputs

status=0
for log in "$OUTPUT/framework-warnings.log" "$OUTPUT/all-warnings.log"; do
  if [ -s "$log" ]; then
    cat "$log" >&2
    echo "docs: $(wc -l <"$log") warning lines in $log (fix the comments above)" >&2
    status=1
  fi
done
[ "$status" = 0 ] || exit 1
rm -rf "$OUTPUT/html"
mv "$OUTPUT/all/html" "$OUTPUT/html"
rm -rf "$OUTPUT/all" "$OUTPUT/framework"
[ -f "$OUTPUT/html/index.html" ] || { echo "docs: no $OUTPUT/html/index.html was written" >&2; exit 2; }
