#!/bin/sh
# usage: install_test.sh BUILD SOURCE CMAKE CXX
# Installs BUILD into a scratch prefix and checks the tree an app developer gets: public
# headers only, no path of the build or the checkout in it, usable after being moved; then
# builds examples/hello-app against the moved tree (find_package, and once with pkg-config),
# runs each build on the installed host with the example's script and checks the trace and
# the dump; runs the game from the tree through a link to its launcher. Also the wrong ways
# in: no package under the prefix, headers without the flags.
set -eu
BUILD="$1"; SOURCE="$2"; CMAKE="$3"; CXX="$4"
EXAMPLE="$SOURCE/examples/hello-app"
SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/kiro-install.XXXXXX")"
[ -n "${KIRO_KEEP_RUNS:-}" ] || trap 'rm -rf "$SCRATCH"' EXIT
failed=0
fail() { echo "install test: $*" >&2; failed=1; }
# Stops at once: the later steps need this one.
die() { echo "install test: $*" >&2; exit 1; }
JOBS="$(nproc 2>/dev/null || echo 2)"
# The installed launcher must find its own library, apps and assets, not the caller's.
unset KIRO_LIBRARY KIRO_APPS KIRO_RESOURCES

"$CMAKE" --install "$BUILD" --prefix "$SCRATCH/staged" >"$SCRATCH/install.log" 2>&1 ||
  { cat "$SCRATCH/install.log" >&2; die "cmake --install failed"; }
# Moved after installing: nothing may still point at where it was put.
mv "$SCRATCH/staged" "$SCRATCH/kiro"
PREFIX="$SCRATCH/kiro"

for f in include/kiro/engine/scene/Sprite.h include/kiro/framework/util/VokCommonUtil.h \
  include/kiro/shell/core/XobResumeManager.h include/kiro/shell/entry/AppEntry.h \
  lib/libkiro.so lib/kiro/apps/kiro.so lib/kiro/apps/showcase.so lib/cmake/Kiro/KiroConfig.cmake \
  lib/cmake/Kiro/KiroConfigVersion.cmake lib/pkgconfig/kiro.pc bin/kiro-host share/kiro/kiro.jar \
  share/kiro/Resources/sounds/vok_none.mp3; do
  [ -e "$PREFIX/$f" ] || fail "$f is not installed"
done
for private in game host showcase shell/entry/LibraryEntry.h shell/entry/AppDelegate.h \
  engine/platform/sdl engine/audio/sdl_mixer engine/audio/simulated; do
  [ ! -e "$PREFIX/include/kiro/$private" ] || fail "private $private is installed"
done
[ -z "$(find "$PREFIX/include" -type f ! -name '*.h')" ] || fail "files other than headers in include/"
# Text files naming the build or the checkout would break when either goes away.
for dir in "$BUILD" "$SOURCE"; do
  if grep -rlF "$dir" "$PREFIX/lib/cmake" "$PREFIX/lib/pkgconfig" "$PREFIX/bin" >"$SCRATCH/named" 2>&1; then
    fail "installed files name $dir: $(tr '\n' ' ' <"$SCRATCH/named")"
  fi
  if readelf -d "$PREFIX/lib/libkiro.so" "$PREFIX"/lib/kiro/apps/*.so | grep -F "$dir" >&2; then
    fail "a library's run path names $dir"
  fi
done

# Every public header together, with only the package's flags: none reaches a private one.
export PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig"
find "$PREFIX/include/kiro" -name '*.h' | sed "s#^$PREFIX/include/kiro/#\#include \"#; s#\$#\"#" \
  >"$SCRATCH/all_headers.cpp"
# shellcheck disable=SC2046 # the flags are words
"$CXX" -std=c++17 -fsyntax-only $(pkg-config --cflags kiro) "$SCRATCH/all_headers.cpp" ||
  fail "the public headers do not compile together with pkg-config's flags"

# The example with CMake's package, then with pkg-config alone.
"$CMAKE" -S "$EXAMPLE" -B "$SCRATCH/hello-cmake" -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_CXX_COMPILER="$CXX" >"$SCRATCH/configure.log" 2>&1 ||
  { cat "$SCRATCH/configure.log" >&2; die "the example does not configure against the package"; }
"$CMAKE" --build "$SCRATCH/hello-cmake" -j "$JOBS" >"$SCRATCH/build.log" 2>&1 ||
  { cat "$SCRATCH/build.log" >&2; die "the example does not build against the package"; }
mkdir -p "$SCRATCH/hello-pc"
# shellcheck disable=SC2046
"$CXX" -std=c++17 -shared -fPIC -o "$SCRATCH/hello-pc/hello.so" "$EXAMPLE/HelloApp.cpp" \
  $(pkg-config --cflags --libs kiro) || die "the example does not build with pkg-config's flags"

# Runs an app library on the installed host with the example's script; checks the trace's
# dialog and the label's text in the dump.
run_hello() {
  name="$1"; library="$2"; dir="$SCRATCH/run-$name"
  mkdir -p "$dir"
  (cd "$dir" && KIRO_DATA_DIR="$dir/data" "$PREFIX/bin/kiro-host" run --headless --frame 320x480 \
    --seconds 3 --library "$library" --script "$EXAMPLE/hello.txt" --trace trace.jsonl \
    >stdout.txt 2>stderr.txt) || { cat "$dir/stderr.txt" >&2; fail "$name: the host failed"; return; }
  grep '"ev":"dialog"' "$dir/trace.jsonl" | grep -F '"title":"Hello"' | grep -qF '"message":"Do you like it?"' ||
    fail "$name: no dialog in the trace: $(cat "$dir/trace.jsonl")"
  grep -qF '"text":"Answer read back: Yes"' "$dir/hello.json" ||
    fail "$name: the label does not show the answer read back: $(cat "$dir/hello.json")"
  [ -f "$dir/data/hello.plist" ] || fail "$name: no property list in the data folder"
}
run_hello cmake "$SCRATCH/hello-cmake/hello.so"
run_hello pkg-config "$SCRATCH/hello-pc/hello.so"

# The launcher finds the tree from where it really is, also when started through a link
# elsewhere: the game, an app of the tree, starts by its name with its installed assets.
mkdir -p "$SCRATCH/elsewhere"
ln -s "$PREFIX/bin/kiro-host" "$SCRATCH/elsewhere/kiro-host"
echo "0.2 dump splash.json" >"$SCRATCH/elsewhere/splash.txt"
(cd "$SCRATCH/elsewhere" && KIRO_DATA_DIR="$SCRATCH/elsewhere/data" ./kiro-host run --headless \
  --frame 320x480 --seconds 0.5 --app kiro --script splash.txt --trace trace.jsonl \
  >stdout.txt 2>stderr.txt) ||
  { cat "$SCRATCH/elsewhere/stderr.txt" >&2; fail "the linked launcher could not run --app kiro"; }
grep -qF '"layer":"SplashLayer"' "$SCRATCH/elsewhere/trace.jsonl" 2>/dev/null ||
  fail "--app kiro on the installed tree did not start the game"
# Without its assets (share/kiro/Resources) the splash's sprite has no texture.
grep -qF '"texture":"DefaultLum3rd.png"' "$SCRATCH/elsewhere/splash.json" 2>/dev/null ||
  fail "the installed game's splash does not show the installed assets"

# A prefix without the package: CMake says which package it could not find.
mkdir -p "$SCRATCH/empty"
if "$CMAKE" -S "$EXAMPLE" -B "$SCRATCH/hello-none" -DCMAKE_PREFIX_PATH="$SCRATCH/empty" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$SCRATCH/none.log" 2>&1; then
  fail "the example configured without the package"
fi
grep -q 'KiroConfig.cmake' "$SCRATCH/none.log" || fail "CMake did not name the missing package: $(cat "$SCRATCH/none.log")"
# Headers without the package's flags: the compiler names the header it cannot find.
if "$CXX" -std=c++17 -fsyntax-only "$EXAMPLE/HelloApp.cpp" >"$SCRATCH/noflags.log" 2>&1; then
  fail "the example compiled without the package's flags"
fi
grep -q 'engine/base/Geometry.h: No such file or directory' "$SCRATCH/noflags.log" ||
  fail "the compiler did not name the missing header: $(cat "$SCRATCH/noflags.log")"

[ "$failed" = 0 ] && echo "install test: the installed tree, the example built both ways and its runs are as expected"
exit "$failed"
