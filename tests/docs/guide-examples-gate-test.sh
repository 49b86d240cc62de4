#!/bin/sh
# The guide's check fails when it should: on a copy of the guide and its examples, an
# example changed after it was quoted, and an example the guide does not quote, each make
# guide-examples-test.sh fail, naming the file; the unchanged copy passes.
#   guide-examples-gate-test.sh CHECKOUT SCRATCH
set -eu
CHECKOUT="$1"
SCRATCH="$2"
HERE="$CHECKOUT/tests/docs"
fail() {
  echo "guide-examples-gate-test: $1" >&2
  exit 1
}
# fresh NAME: a copy of the guide and the examples in SCRATCH/NAME.
fresh() {
  rm -rf "$SCRATCH/$1"
  mkdir -p "$SCRATCH/$1/framework" "$SCRATCH/$1/tests/docs"
  cp "$CHECKOUT/framework/README.md" "$SCRATCH/$1/framework/"
  cp -R "$HERE/examples" "$SCRATCH/$1/tests/docs/"
}
# expect_failure NAME TEXT: the check fails on the copy NAME and says TEXT.
expect_failure() {
  status=0
  sh "$HERE/guide-examples-test.sh" "$SCRATCH/$1" "$SCRATCH/$1/check" 2>"$SCRATCH/$1.err" ||
    status=$?
  [ "$status" = 1 ] || fail "$1: exit status $status, not 1"
  grep -q "$2" "$SCRATCH/$1.err" || fail "$1: no \"$2\" in: $(cat "$SCRATCH/$1.err")"
}

fresh unchanged
sh "$HERE/guide-examples-test.sh" "$SCRATCH/unchanged" "$SCRATCH/unchanged/check" >/dev/null ||
  fail "the unchanged copy does not pass"

fresh drifted
echo "// a line added after the guide quoted this file" \
  >>"$SCRATCH/drifted/tests/docs/examples/PlistExample.cpp"
expect_failure drifted "the block of tests/docs/examples/PlistExample.cpp differs"

fresh unquoted
echo "// an example nobody quotes" >"$SCRATCH/unquoted/tests/docs/examples/LonelyExample.cpp"
expect_failure unquoted "does not quote tests/docs/examples/LonelyExample.cpp"
echo "guide-examples-gate-test: a drifted and an unquoted example fail the check, as they should"
