#!/bin/sh
# Builds the fuzz targets and runs each for a while, then prints a table of what each run
# did and found.
#   tests/fuzz/run-fuzz.sh BUILD_DIR [SECONDS] [TARGET...]
# BUILD_DIR holds the clang build, the working corpora and the logs (the seeds in
# tests/fuzz/corpus/ are only read). Settings:
#   KIRO_FUZZ_RUNS=N      also stop a target after N executions (default: no limit)
#   KIRO_FUZZ_PARALLEL=N  targets run at once (default 1)
#   KIRO_FUZZ_TIMEOUT=S   seconds one input may take before it counts as a timeout (20)
# Exits 1 when any target found something (its log's end is printed), 77 when clang-14
# is missing.
set -eu
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
WORK="$1"
SECONDS_EACH="${2:-5}"
[ $# -ge 2 ] && shift 2 || shift $#
# libFuzzer targets (FuzzProject.cmake), then the JVM's (java/, a mutation loop).
NATIVE="SaxParserFuzz PlistLoaderFuzz UserDefaultsFuzz ImageDecodeFuzz SoundLengthFuzz
  PlistReaderFuzz VersionFileFuzz ZipExtractFuzz UpdateCheckerFuzz NewsListFuzz
  BridgeResultFuzz XmlLoaderFuzz RunnerScriptFuzz"
JVM="JavaSoundLengthFuzz"
TARGETS="${*:-$NATIVE $JVM}"
RUNS="${KIRO_FUZZ_RUNS:-0}"
PARALLEL="${KIRO_FUZZ_PARALLEL:-1}"
TIMEOUT="${KIRO_FUZZ_TIMEOUT:-20}"

command -v clang++-14 >/dev/null 2>&1 || { echo "fuzz: clang++-14 not found, skipped"; exit 77; }
JDK="${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}"
mkdir -p "$WORK/src" "$WORK/logs" "$WORK/crashes"
printf 'cmake_minimum_required(VERSION 3.20)\ninclude(%s/FuzzProject.cmake)\n' "$HERE" \
  >"$WORK/src/CMakeLists.txt"
if [ ! -f "$WORK/build/CMakeCache.txt" ]; then
  cmake -S "$WORK/src" -B "$WORK/build" -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 >"$WORK/configure.log" 2>&1 ||
    { cat "$WORK/configure.log"; exit 1; }
fi
cmake --build "$WORK/build" -j "$(nproc 2>/dev/null || echo 2)" >"$WORK/build.log" 2>&1 ||
  { tail -50 "$WORK/build.log"; exit 1; }
# The Java targets: the app's classes and the harnesses, compiled together.
"$JDK/bin/javac" --release 17 -Xlint:all -Werror -encoding UTF-8 -d "$WORK/java" \
  $(find "$ROOT/java/src" "$HERE/java" -name '*.java') >"$WORK/javac.log" 2>&1 ||
  { cat "$WORK/javac.log"; exit 1; }

corpus_of() {
  case "$1" in
    SaxParserFuzz) echo sax ;;
    PlistLoaderFuzz) echo engine-plist ;;
    UserDefaultsFuzz) echo userdefaults ;;
    ImageDecodeFuzz) echo image ;;
    SoundLengthFuzz) echo sound ;;
    PlistReaderFuzz) echo plist ;;
    VersionFileFuzz) echo version ;;
    ZipExtractFuzz) echo zip ;;
    UpdateCheckerFuzz) echo update ;;
    NewsListFuzz) echo news ;;
    BridgeResultFuzz) echo bridge ;;
    XmlLoaderFuzz) echo xmlloader ;;
    RunnerScriptFuzz) echo script ;;
    JavaSoundLengthFuzz) echo java-sound ;;
    *) echo "fuzz: no target $1" >&2; exit 1 ;;
  esac
}
# Inputs become files: keep them in memory when the machine has a tmpfs for that.
if [ -z "${KIRO_FUZZ_TMP:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export KIRO_FUZZ_TMP=/dev/shm
fi

# run_one TARGET: one run, its output in logs/TARGET.log and the time it took in
# logs/TARGET.seconds; a finding is written to crashes/TARGET-KIND-HASH.
run_one() {
  target="$1"
  corpus="$(corpus_of "$target")"
  mkdir -p "$WORK/corpus/$corpus"
  log="$WORK/logs/$target.log"
  start="$(date +%s)"
  case "$target" in
    JavaSoundLengthFuzz)
      class=app.kiro.lib.devicebridge.SoundLengthFuzz
      runs="$RUNS"
      [ "$runs" = 0 ] && runs=9223372036854775807
      "$JDK/bin/java" -Xmx512m -Dkirofuzz.tmp="${KIRO_FUZZ_TMP:-/tmp}" -cp "$WORK/java" "$class" \
        "$SECONDS_EACH" "$runs" "$WORK/crashes/$target-" "$HERE/corpus/$corpus" >"$log" 2>&1 || true
      ;;
    *)
      limit=""
      [ "$RUNS" != 0 ] && limit="-runs=$RUNS"
      "$WORK/build/$target" -max_total_time="$SECONDS_EACH" $limit -max_len=65536 \
        -rss_limit_mb=2048 -timeout="$TIMEOUT" -print_final_stats=1 \
        -artifact_prefix="$WORK/crashes/$target-" \
        "$WORK/corpus/$corpus" "$HERE/corpus/$corpus" >"$log" 2>&1 || true
      ;;
  esac
  echo $(($(date +%s) - start)) >"$WORK/logs/$target.seconds"
}

# count LOG KIND: findings of that kind the run wrote (libFuzzer stops at the first).
count() {
  grep -c "Test unit written to .*-$2-" "$1" || true
}

for target in $TARGETS; do corpus_of "$target" >/dev/null; done
limits="${SECONDS_EACH}s"
[ "$RUNS" != 0 ] && limits="$limits or $RUNS executions"
echo "fuzz: $(echo $TARGETS | wc -w) targets, $limits each, $PARALLEL at once"
# PARALLEL lanes, each running its share of the targets (every PARALLEL-th) one by one.
lane=0
while [ "$lane" -lt "$PARALLEL" ]; do
  (
    i=0
    for target in $TARGETS; do
      if [ $((i % PARALLEL)) = "$lane" ]; then
        rm -f "$WORK/logs/$target.log" "$WORK/logs/$target.seconds"
        run_one "$target"
      fi
      i=$((i + 1))
    done
  ) &
  lane=$((lane + 1))
done
wait

failed=""
printf '%-20s %12s %8s %8s %6s %9s %5s\n' target executions seconds crashes leaks timeouts oom
for target in $TARGETS; do
  log="$WORK/logs/$target.log"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  crashes="$(count "$log" crash)"
  leaks="$(count "$log" leak)"
  timeouts="$(count "$log" timeout)"
  ooms="$(count "$log" oom)"
  printf '%-20s %12s %8s %8s %6s %9s %5s\n' "$target" "${execs:-?}" \
    "$(cat "$WORK/logs/$target.seconds")" "$crashes" "$leaks" "$timeouts" "$ooms"
  # A run that ended without its figures broke in some other way (it could not start).
  if [ -z "$execs" ] || [ $((crashes + leaks + timeouts + ooms)) -gt 0 ]; then
    failed="$failed $target"
  fi
done
for target in $failed; do
  echo "fuzz: $target found something or did not finish; the end of $WORK/logs/$target.log:"
  tail -n 60 "$WORK/logs/$target.log"
done
[ -z "$failed" ]
