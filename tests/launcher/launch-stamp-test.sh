#!/bin/sh
# The launcher's build stamp (tools/launch-stamp.sh): when ./kiro play may skip the
# dependency check and the build. Each case starts from a fake checkout whose stamp is
# fresh, changes one thing and says whether a build must follow. File times are set
# explicitly (sources in 2020, the stamp's build in 2021), so nothing hangs on the clock
# beyond it being later than 2021.
# usage: launch-stamp-test.sh PATH/TO/launch-stamp.sh
set -eu
STAMP_FUNCTIONS="$1"
SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/kiro-launch-stamp.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT

# A checkout with a launcher, a dependency list, sources, a build folder with a fresh
# stamp, and folders the check must ignore (.git, a second build folder).
fresh_checkout() {
  ROOT="$SCRATCH/checkout"
  BUILD="$ROOT/build"
  rm -rf "$ROOT"
  mkdir -p "$ROOT/tools" "$ROOT/engine/core" "$ROOT/.git" "$BUILD/java" "$ROOT/build-asan"
  echo 'echo launcher' >"$ROOT/kiro"
  echo 'PACKAGES="cmake libsdl2-dev"' >"$ROOT/tools/install-deps.sh"
  cp "$STAMP_FUNCTIONS" "$ROOT/tools/launch-stamp.sh"
  echo 'int main() {}' >"$ROOT/engine/core/Main.cpp"
  echo 'project(fake)' >"$ROOT/CMakeLists.txt"
  echo 'Package: cmake' >"$SCRATCH/dpkg-status"
  find "$ROOT" "$SCRATCH/dpkg-status" -exec touch -d 2020-01-01 {} +
  KIRO_STAMP_PACKAGES="$SCRATCH/dpkg-status"
  . "$ROOT/tools/launch-stamp.sh"
  stamp_begin
  stamp_commit
  touch -d 2021-01-01 "$BUILD/launch.stamp"
}

# Rewrites a file with other content, keeping its old time: only its content tells.
rewrite_keeping_time() {
  echo "$2" >>"$1"
  touch -d 2020-01-01 "$1"
}

failures=0
# expect fresh|stale NAME CHANGE: the change made to a fresh checkout, in a subshell.
expect() {
  want="$1" name="$2" change="$3"
  got="$(
    fresh_checkout
    eval "$change"
    if stamp_fresh; then echo fresh; else echo stale; fi
  )"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name: the stamp is $got, expected $want" >&2
    failures=$((failures + 1))
  fi
}

expect fresh "nothing changed" ':'
expect stale "no stamp (a fresh clone)" 'rm -rf "$BUILD"; mkdir -p "$BUILD"'
expect stale "the last build failed" 'stamp_begin'
expect stale "a source edited" 'touch -d 2022-01-01 "$ROOT/engine/core/Main.cpp"'
expect stale "a CMake list edited" 'touch -d 2022-01-01 "$ROOT/CMakeLists.txt"'
expect stale "a source added with an old time" \
  'echo x >"$ROOT/engine/core/New.cpp"; touch -d 2019-01-01 "$ROOT/engine/core/New.cpp"'
expect stale "a source deleted" 'rm "$ROOT/engine/core/Main.cpp"'
expect stale "a source edited while the build ran" \
  'stamp_begin; touch -d 2021-01-01 "$BUILD/launch.stamp.new"
   touch -d 2022-01-01 "$ROOT/engine/core/Main.cpp"; stamp_commit'
expect stale "the dependency list changed" 'rewrite_keeping_time "$ROOT/tools/install-deps.sh" libfoo-dev'
expect stale "the launcher changed" 'rewrite_keeping_time "$ROOT/kiro" "echo other"'
expect stale "a package installed or removed" 'echo "Package: libfoo-dev" >>"$KIRO_STAMP_PACKAGES"'
expect stale "another build type" 'BUILD_TYPE=Debug'
expect stale "sanitizers" 'SANITIZE=address,undefined'
expect stale "the tool packages asked for" 'KIRO_WITH_TOOLS=1'
expect stale "another build folder" 'mkdir -p "$ROOT/out"; cp -p "$BUILD/launch.stamp" "$ROOT/out/"; BUILD="$ROOT/out"'
expect fresh "files written in the build folders and .git" \
  'touch "$BUILD/java/kiro.jar" "$ROOT/build-asan/x.o" "$ROOT/.git/index"'
expect fresh "a build folder outside the checkout" \
  'mkdir -p "$SCRATCH/out"; mv "$BUILD/launch.stamp" "$SCRATCH/out/"; rm -rf "$BUILD"; touch -d 2020-01-01 "$ROOT"
   BUILD="$SCRATCH/out"; stamp_begin; stamp_commit; touch -d 2021-01-01 "$BUILD/launch.stamp"; touch "$BUILD/x.o"'
expect fresh "a stale stamp after the next successful build" \
  'touch -d 2022-01-01 "$ROOT/engine/core/Main.cpp"; stamp_begin; stamp_commit'

if [ "$failures" != 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "all cases passed"
