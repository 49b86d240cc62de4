#!/bin/sh
# Builds the fuzz targets with clang and runs each for a while.
#   tests/fuzz/run-fuzz.sh BUILD_DIR [SECONDS] [TARGET...]
# BUILD_DIR holds the clang build and the working corpora (the seeds in
# tests/fuzz/corpus/ are only read). Exits 77 when clang-14 is missing.
set -eu
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$1"
SECONDS_EACH="${2:-5}"
[ $# -ge 2 ] && shift 2 || shift $#
TARGETS="${*:-PlistReaderFuzz VersionFileFuzz ZipExtractFuzz}"

command -v clang++-14 >/dev/null 2>&1 || { echo "fuzz: clang++-14 not found, skipped"; exit 77; }
mkdir -p "$WORK/src"
printf 'cmake_minimum_required(VERSION 3.20)\ninclude(%s/FuzzProject.cmake)\n' "$HERE" \
  >"$WORK/src/CMakeLists.txt"
if [ ! -f "$WORK/build/CMakeCache.txt" ]; then
  cmake -S "$WORK/src" -B "$WORK/build" -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 >"$WORK/configure.log" 2>&1 ||
    { cat "$WORK/configure.log"; exit 1; }
fi
cmake --build "$WORK/build" -j 6 >"$WORK/build.log" 2>&1 || { tail -50 "$WORK/build.log"; exit 1; }

corpus_of() {
  case "$1" in
    PlistReaderFuzz) echo plist ;;
    VersionFileFuzz) echo version ;;
    ZipExtractFuzz) echo zip ;;
  esac
}
# Inputs become files: keep them in memory when the machine has a tmpfs for that.
if [ -z "${KIRO_FUZZ_TMP:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export KIRO_FUZZ_TMP=/dev/shm
fi
for target in $TARGETS; do
  corpus="$(corpus_of "$target")"
  mkdir -p "$WORK/corpus/$corpus" "$WORK/crashes"
  echo "fuzz: $target for ${SECONDS_EACH}s"
  # Executions and findings are in the last lines libFuzzer prints.
  "$WORK/build/$target" -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$WORK/crashes/$target-" \
    "$WORK/corpus/$corpus" "$HERE/corpus/$corpus" >"$WORK/$target.log" 2>&1 ||
    { tail -60 "$WORK/$target.log"; exit 1; }
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$WORK/$target.log" || true
done
