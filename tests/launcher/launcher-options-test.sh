#!/bin/sh
# The launcher's options (./kiro): --help lists every option the host takes; a bad option
# of play or run prints the command's whole usage and exits 2 before any package check or
# build, display or not. The launcher runs from the checkout with a scratch build folder
# and a PATH whose package and build tools only leave a mark that they were called.
# usage: launcher-options-test.sh PATH/TO/kiro PATH/TO/Options.java
set -eu
KIRO="$1"
HOST_OPTIONS="$2"
SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/kiro-launcher-options.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -p "$SCRATCH/bin"
for tool in dpkg-query apt-get sudo cmake ctest javac; do
  printf '#!/bin/sh\necho %s >>"%s/called"\nexit 1\n' "$tool" "$SCRATCH" >"$SCRATCH/bin/$tool"
  chmod +x "$SCRATCH/bin/$tool"
done
echo "0.5 tap 160 240" >"$SCRATCH/script.txt"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# launch DISPLAY ARGS...: the launcher with that display ("" for none); sets status, out, err.
launch() {
  display="$1"
  shift
  rm -f "$SCRATCH/called"
  status=0
  (
    cd "$SCRATCH"
    unset DISPLAY WAYLAND_DISPLAY
    [ -n "$display" ] && export DISPLAY="$display"
    PATH="$SCRATCH/bin:$PATH" KIRO_BUILD_DIR="$SCRATCH/build" KIRO_STAMP_PACKAGES="$SCRATCH/none" \
      sh "$KIRO" "$@" >"$SCRATCH/out" 2>"$SCRATCH/err"
  ) || status=$?
  out="$(cat "$SCRATCH/out")"
  err="$(cat "$SCRATCH/err")"
}

# Every option of the host's parser, as the host's source spells it.
host_options="$(sed -n 's/^ *case "\(--[a-z-]*\)":.*/\1/p' "$HOST_OPTIONS")"
[ -n "$host_options" ] || fail "no options found in $HOST_OPTIONS"

launch "" --help
[ "$status" = 0 ] || fail "--help exits $status"
for o in $host_options; do
  printf '%s\n' "$out" | grep -q -- "$o " || fail "--help does not list $o"
done
for word in play run test help; do
  printf '%s\n' "$out" | grep -q "^usage: ./kiro $word\|^  $word " || fail "--help does not list $word"
done

# expect_bad DISPLAY COMMAND MESSAGE ARGS...: exit 2, the message first, then the command's
# usage with every option it takes, and nothing installed or built.
expect_bad() {
  display="$1" command="$2" message="$3"
  shift 3
  launch "$display" "$command" "$@"
  what="$command $* (DISPLAY=${display:-unset})"
  [ "$status" = 2 ] || fail "$what: exit $status, expected 2"
  first="$(printf '%s\n' "$err" | head -n 1)"
  [ "$first" = "kiro: $message" ] || fail "$what: first line \"$first\", expected \"kiro: $message\""
  printf '%s\n' "$err" | grep -q "^usage: ./kiro $command " || fail "$what: no usage of $command"
  for o in $host_options; do
    [ "$o" = --headless ] && [ "$command" = play ] && continue
    printf '%s\n' "$err" | grep -q -- "$o " || fail "$what: the usage does not list $o"
  done
  [ ! -e "$SCRATCH/called" ] || fail "$what: ran $(tr '\n' ' ' <"$SCRATCH/called")before the option was refused"
  [ ! -e "$SCRATCH/build" ] || fail "$what: made the build folder"
}

expect_bad "" play "unknown option --bogus" --bogus
expect_bad ":93" play "unknown option --bogus" --bogus
expect_bad "" run "unknown option --bogus" --headless --bogus
expect_bad "" run "unknown option -x" --headless --seconds 2 -x
expect_bad "" play "play opens a window; use run --headless" --headless
expect_bad "" run "--trace needs a value" --headless --trace
expect_bad "" run "--seconds needs a value" --headless --seconds --trace -
expect_bad "" run "--app wants an app's name (NAME.so in the apps folder), not ../x" --headless --app ../x
expect_bad "" play "--frame wants WxH in pixels, not 640" --frame 640
expect_bad "" play "--frame wants WxH in pixels, not 64x48x2" --frame 64x48x2
expect_bad "" run "--frame 8x8 is out of range (16..8192)" --headless --frame 8x8
expect_bad "" run "--frame 99999x480 is out of range (16..8192)" --headless --frame 99999x480
expect_bad "" run "bad --seconds soon (seconds, e.g. 12 or 0.5)" --headless --seconds soon
expect_bad "" run "bad --seconds 1.2.3 (seconds, e.g. 12 or 0.5)" --headless --seconds 1.2.3
expect_bad "" run "cannot read script $SCRATCH/none.txt" --headless --script "$SCRATCH/none.txt"

# A command's own help is its usage, on standard output.
launch "" play --help
[ "$status" = 0 ] && printf '%s\n' "$out" | grep -q "^usage: ./kiro play " || fail "play --help"
launch "" help run
[ "$status" = 0 ] && printf '%s\n' "$out" | grep -q "^usage: ./kiro run " || fail "help run"

# Good options without a display: the display hint, still before any package check.
launch "" play --frame 400x600 --seconds 3 --app showcase --script "$SCRATCH/script.txt" --trace -
[ "$status" = 1 ] || fail "play without a display: exit $status, expected 1"
printf '%s\n' "$err" | grep -q "needs a display" || fail "play without a display: $err"
[ ! -e "$SCRATCH/called" ] || fail "play without a display: ran $(tr '\n' ' ' <"$SCRATCH/called")"

# Good options of a headless run go on to the package check (here the fake one, which fails).
launch "" run --headless --frame 320x480 --seconds 0.5 --frame-times - --trace -
grep -q dpkg-query "$SCRATCH/called" 2>/dev/null || fail "good options did not reach the package check: $err"

[ "$failures" = 0 ] || exit 1
echo "launcher options: all cases pass"
