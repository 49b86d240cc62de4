#!/bin/sh
# Builds the framework's API reference with Doxygen: build-reference.sh OUTPUT [ROOT].
# OUTPUT receives html/ (open html/index.html) and warnings.log; ROOT is the checkout
# whose framework/ headers are read (default: this script's). Exit status 1, with every
# warning on standard error, when Doxygen warns about anything, an undocumented public
# member among them; 2 when it cannot run.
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
rm -rf "$OUTPUT/html"
: >"$OUTPUT/warnings.log"
# Doxygen reads the paths of the Doxyfile from the checkout's root.
(cd "$ROOT" && KIRO_DOCS_OUTPUT="$OUTPUT" KIRO_DOCS_WARNINGS="$OUTPUT/warnings.log" \
  doxygen docs/Doxyfile) || { echo "docs: doxygen failed" >&2; exit 2; }
if [ -s "$OUTPUT/warnings.log" ]; then
  cat "$OUTPUT/warnings.log" >&2
  echo "docs: $(wc -l <"$OUTPUT/warnings.log") warning lines (fix the comments above; the log is $OUTPUT/warnings.log)" >&2
  exit 1
fi
[ -f "$OUTPUT/html/index.html" ] || { echo "docs: no $OUTPUT/html/index.html was written" >&2; exit 2; }
