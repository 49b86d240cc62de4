#!/bin/sh
# Runs every benchmark at 1, 2 and 4 CPUs in one go from the checkout's root, and writes one
# table of every target (OUT/table.md, printed at the end):
#
#   bench/run-all.sh [BUILD [OUT]]     (default build-bench and /tmp/kiro-bench-run)
#
# BUILD is a build with -DKIRO_BUILD_BENCH=ON (bench/README.md says how). The CPUs are the
# first one, two and four of those this script may run on: `taskset -c 11-14
# bench/run-all.sh ...` runs on 11, then 11-12, then 11-14 (each program pins itself, and
# all it starts, with --cpus), one program at a time but for the 50 pictures' memory runs
# (see below). Each program's output goes to OUT/cpusN/NAME.txt, its exit
# status (0 target met, 2 missed, else failed) to OUT/cpusN/status.txt, and the machine's
# load (`uptime`) before and after each CPU count to OUT/machine.txt. KIRO_BENCH_FIFTY_SCRIPT=FILE
# takes the 50 pictures' script from an earlier run of the same code instead of a dry run.
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# The peers' programs: a fresh machine has no xmlwf.
KIRO_WITH_BENCH=1 "$ROOT/tools/install-deps.sh" || exit 1
BUILD="$(cd "${1:-$ROOT/build-bench}" && pwd)" || exit 1
OUT="${2:-/tmp/kiro-bench-run}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
cd "$ROOT"
export SDL_VIDEODRIVER=offscreen
B="$BUILD/bench"

# The CPUs this script may use, one a line, in order.
allowed="$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status | tr ',' '\n' |
  awk -F- '{ last = NF > 1 ? $2 : $1; for (c = $1; c <= last; c++) print c }')"
# The first n of them, as a list for --cpus.
first_cpus() {
  echo "$allowed" | head -n "$1" | paste -s -d, -
}
available="$(echo "$allowed" | wc -l)"

{
  echo "start: $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
  echo "commit: $(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null) ($(git -C "$ROOT" log -1 --format=%s 2>/dev/null | cut -c1-80))"
  echo "machine: $(nproc --all) cores, $(awk '/MemTotal/ { printf "%.1f GB", $2 / 1e6 }' /proc/meminfo); this run may use CPUs $(first_cpus "$available")"
} >"$OUT/machine.txt"

run() {
  name="$1"
  shift
  echo "bench: $name ($label)" >&2
  "$@" >"$dir/$name.txt" 2>&1
  echo "$name $?" >>"$dir/status.txt"
}

# startup_bench times ./kiro on this build with a fresh stamp: a build it found stale would
# be built there, pinned, in the middle of the figures. One run unpinned leaves it fresh.
KIRO_BUILD_DIR="$BUILD" "$ROOT/kiro" run --headless --seconds 0.1 >"$OUT/kiro-stamp.log" 2>&1 ||
  echo "./kiro run on $BUILD failed: see $OUT/kiro-stamp.log" >&2

# The 50 pictures' script is the same on any machine (the dry run's fixed step): made once,
# or taken from KIRO_BENCH_FIFTY_SCRIPT (a script fifty_pictures_script wrote for this code).
if [ -n "${KIRO_BENCH_FIFTY_SCRIPT:-}" ]; then
  cp "$KIRO_BENCH_FIFTY_SCRIPT" "$OUT/fifty-script.txt" || exit 1
else
  echo "bench: fifty_pictures_script" >&2
  "$B/fifty_pictures_script" >"$OUT/fifty-script.txt" 2>"$OUT/fifty-script.log" ||
    echo "fifty_pictures_script failed: see $OUT/fifty-script.log" >&2
fi

counts=""
for n in 1 2 4; do
  if [ "$n" -gt "$available" ]; then
    echo "run-all: only $available CPUs here: no run at $n" >&2
    continue
  fi
  counts="$counts $n"
done

# At each count: dir, label and cpus for run(), the first n CPUs unless a list is given.
use_cpus() {
  n="$1"
  cpus="${2:-$(first_cpus "$n")}"
  label="$n CPU on $cpus"
  dir="$OUT/cpus$n"
  mkdir -p "$dir"
  touch "$dir/status.txt"
}

# The timing benchmarks, one program at a time: all at 1 CPU, then at 2, then at 4.
for n in $counts; do
  use_cpus "$n"
  echo "uptime before $n CPU ($cpus): $(uptime)" >>"$OUT/machine.txt"
  run engine_frame_bench "$B/engine_frame_bench" --cpus "$cpus"
  run play_scene_build_bench "$B/play_scene_build_bench" --cpus "$cpus"
  run busy_frames_bench "$B/busy_frames_bench" --cpus "$cpus"
  mkdir -p "$dir/screen-changes"
  run screen_changes_bench "$B/screen_changes_bench" --cpus "$cpus" "$dir/screen-changes"
  run startup_bench "$B/startup/startup_bench" --cpus "$cpus"
  # Xvfb is pinned too: on a small machine the display server shares the CPUs.
  run startup_bench_xvfb taskset -c "$cpus" xvfb-run -a "$B/startup/startup_bench" --cpus "$cpus" --window
  run pixel_sprite_bench "$B/pixel_sprite_bench" --cpus "$cpus"
  run urlencode_bench "$B/urlencode_bench" --cpus "$cpus"
  run vok_http_client_bench "$B/vok_http_client_bench" --cpus "$cpus"
  run VokZipLoaderBench "$B/VokZipLoaderBench" --cpus "$cpus"
  run VokPValuePlistLoaderBench "$B/VokPValuePlistLoaderBench" --cpus "$cpus"
  echo "uptime after $n CPU ($cpus): $(uptime)" >>"$OUT/machine.txt"
done

# The 50 pictures through the runner, whose figures are memory, not time (a run at 1 CPU
# takes some 14 minutes): the largest count alone, then 1 and 2 CPUs side by side on CPUs
# of their own (the first, then the next two), which only makes each slower.
fifty() {
  mkdir -p "$dir/fifty"
  run fifty_pictures_runner_bench "$B/fifty_pictures_runner_bench" --cpus "$cpus" \
    --script "$OUT/fifty-script.txt" "$dir/fifty"
}
echo "uptime before the 50 pictures: $(uptime)" >>"$OUT/machine.txt"
side=""
for n in $counts; do
  if [ "$n" = 4 ] || [ "$available" -lt 3 ]; then
    use_cpus "$n"
    fifty
  else
    side="$side $n"
  fi
done
for n in $side; do
  if [ "$n" = 1 ]; then use_cpus 1 "$(echo "$allowed" | sed -n 1p)"; else use_cpus "$n" "$(echo "$allowed" | sed -n 2,3p | paste -s -d, -)"; fi
  fifty &
done
wait
echo "uptime after the 50 pictures: $(uptime)" >>"$OUT/machine.txt"
echo "end: $(date -u '+%Y-%m-%d %H:%M:%S UTC')" >>"$OUT/machine.txt"

"$ROOT/bench/make-table.sh" "$OUT" >"$OUT/table.md"
cat "$OUT/machine.txt"
echo
cat "$OUT/table.md"
