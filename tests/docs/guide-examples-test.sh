#!/bin/sh
# The guide quotes the examples that the build compiles, and quotes them exactly: every
# code block of framework/README.md that follows a line
#     <!-- example: tests/docs/examples/NAME.cpp -->
# must equal that file, byte for byte, and every file of tests/docs/examples/ must be
# quoted. A block that drifted from its file is shown as a diff (the file is the one that
# compiles: copy it into the guide).
#   guide-examples-test.sh CHECKOUT SCRATCH
set -eu
CHECKOUT="$1"
SCRATCH="$2"
GUIDE="$CHECKOUT/framework/README.md"
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"

# Each quoted block into SCRATCH/<n>.block, and "<n> <file>" into SCRATCH/quoted.txt.
awk -v out="$SCRATCH" '
  function fail(text) { print FILENAME ":" FNR ": " text > "/dev/stderr"; bad = 1; exit 1 }
  state == 0 && /^<!-- example: [^ ]+ -->$/ {
    n++; file = $3; state = 1
    print n " " file > (out "/quoted.txt")
    next
  }
  state == 1 {
    if ($0 != "```cpp") fail("the example marker of " file " is not followed by a ```cpp block")
    state = 2; printf "" > (out "/" n ".block"); next
  }
  state == 2 && $0 == "```" { state = 0; close(out "/" n ".block"); next }
  state == 2 { print > (out "/" n ".block") }
  END { if (!bad && state != 0) { print FILENAME ": the block of " file " does not end" > "/dev/stderr"; exit 1 } }
' "$GUIDE"
[ -f "$SCRATCH/quoted.txt" ] || { echo "$GUIDE quotes no example" >&2; exit 1; }

status=0
while read -r n file; do
  if [ ! -f "$CHECKOUT/$file" ]; then
    echo "$GUIDE quotes $file, which does not exist" >&2
    status=1
  elif ! cmp -s "$CHECKOUT/$file" "$SCRATCH/$n.block"; then
    echo "$GUIDE: the block of $file differs from the file:" >&2
    diff -u "$CHECKOUT/$file" "$SCRATCH/$n.block" | sed 's/^/  /' >&2 || true
    status=1
  fi
done <"$SCRATCH/quoted.txt"

for path in "$CHECKOUT"/tests/docs/examples/*.cpp; do
  file="tests/docs/examples/${path##*/}"
  grep -q " $file\$" "$SCRATCH/quoted.txt" || { echo "$GUIDE does not quote $file" >&2; status=1; }
done
[ "$status" = 0 ] && echo "guide-examples-test: $(wc -l <"$SCRATCH/quoted.txt") examples quoted, each as it compiles"
exit "$status"
