#!/bin/sh
# The native-method check (tools/check/natives.sh) against small trees in a scratch folder:
# each case writes a .cpp file and says whether the check must pass, and which lines its
# report must hold.
# usage: natives-test.sh PATH/TO/natives.sh
set -eu
CHECK="$1"
SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/kiro-natives.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT

# source FILE: a new tree whose only file FILE (below it) holds the standard input.
source_file() {
  TREE="$SCRATCH/$CASE_ID"
  mkdir -p "$(dirname "$TREE/$1")"
  cat >"$TREE/$1"
}

failures=0
fail() {
  echo "FAIL: $CASE: $1"
  sed 's/^/    /' "$SCRATCH/out"
  failures=$((failures + 1))
}

# expect pass|fail [LINE...]: runs the check on the tree; each LINE must be in its report.
expect() {
  want="$1"
  shift
  if sh "$CHECK" "$TREE" >"$SCRATCH/out" 2>&1; then got=pass; else got=fail; fi
  [ "$got" = "$want" ] || fail "expected the check to $want"
  for line in "$@"; do
    grep -qxF -- "$line" "$SCRATCH/out" || fail "no line: $line"
  done
  if [ "$want" = pass ] && [ -s "$SCRATCH/out" ]; then fail "a passing check printed something"; fi
}

CASE="guarded natives, a signature over two lines, a declaration"
CASE_ID=guarded
source_file host/Natives.cpp <<'CPP'
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*);

JNIEXPORT void JNICALL Java_a_B_run(JNIEnv*, jclass) {
    stage::jniBoundary([&] { run(); });
}

JNIEXPORT jstring JNICALL
Java_a_B_name(JNIEnv* env, jclass) {

    return stage::jniBoundary(nullptr, [&] { return name(env); });
}

JNIEXPORT jint JNICALL Java_a_B_one(JNIEnv*, jclass) { return stage::jniBoundary(0, [] { return 1; }); }
CPP
expect pass

CASE="a native whose body runs unguarded, beside a guarded one"
CASE_ID=unguarded
source_file framework/bridge/Natives.cpp <<'CPP'
// JNIEXPORT in a comment is no native.
JNIEXPORT void JNICALL Java_a_B_run(JNIEnv*, jclass) {
    stage::jniBoundary([&] { run(); });
}

extern "C" JNIEXPORT jboolean JNICALL Java_a_B_check(JNIEnv*, jclass, jint width,
                                                     jint height) {
    if (width < 0) return JNI_FALSE;
    return stage::jniBoundary(JNI_FALSE, [&] { return check(height); });
}
CPP
expect fail "kiro: framework/bridge/Natives.cpp:6: a native method runs outside stage::jniBoundary"

CASE="files outside the source floors are not read"
CASE_ID=outside
source_file tests/Natives.cpp <<'CPP'
JNIEXPORT void JNICALL Java_a_B_run(JNIEnv*, jclass) {
    run();
}
CPP
expect pass

[ "$failures" = 0 ] || exit 1
