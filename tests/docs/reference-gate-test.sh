#!/bin/sh
# The reference's gate fails when it should: a copy of the framework's headers with one
# public member left undocumented must make docs/build-reference.sh fail, naming that
# member, while the same copy without it passes.
#   reference-gate-test.sh CHECKOUT SCRATCH
set -eu
CHECKOUT="$1"
SCRATCH="$2"
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH/tree/shell"
cp -R "$CHECKOUT/docs" "$CHECKOUT/engine" "$CHECKOUT/framework" "$SCRATCH/tree/"
cp -R "$CHECKOUT/shell/core" "$SCRATCH/tree/shell/"

fail() {
  echo "reference-gate-test: $1" >&2
  exit 1
}

sh "$SCRATCH/tree/docs/build-reference.sh" "$SCRATCH/out-clean" "$SCRATCH/tree" ||
  fail "the unchanged copy of the headers does not pass"

# One member without a comment: it goes right after a documented one, as a careless
# addition would.
header="$SCRATCH/tree/framework/net/VokGameInfo.h"
awk '{ print } /virtual std::string getAndActivity\(\) const/ {
  print "    virtual int getUndocumentedForGateTest() const { return 0; }" }' \
  "$header" >"$header.new"
mv "$header.new" "$header"
grep -q getUndocumentedForGateTest "$header" || fail "could not add the member"

status=0
sh "$SCRATCH/tree/docs/build-reference.sh" "$SCRATCH/out-undocumented" "$SCRATCH/tree" \
  2>"$SCRATCH/stderr.txt" || status=$?
[ "$status" = 1 ] || fail "an undocumented member gave exit status $status, not 1"
grep -q 'getUndocumentedForGateTest.*is not documented' "$SCRATCH/stderr.txt" ||
  fail "the warning does not name the undocumented member: $(cat "$SCRATCH/stderr.txt")"
echo "reference-gate-test: an undocumented member fails the reference, as it should"
