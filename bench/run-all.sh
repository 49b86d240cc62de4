#!/bin/sh
# Runs every benchmark once, one after the other, from the checkout's root, and keeps each
# one's output in OUT/NAME.txt with the machine's load before and after (the figures of
# bench/README.md come from one such run):
#
#   bench/run-all.sh [BUILD [OUT]]     (default build-bench and /tmp/kiro-bench-run)
#
# BUILD is a build with -DKIRO_BUILD_BENCH=ON (bench/README.md says how). Each program's
# exit status (0 target met, 2 missed, else failed) goes into OUT/status.txt.
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# The peers' programs: a fresh machine has no xmlwf.
KIRO_WITH_BENCH=1 "$ROOT/tools/install-deps.sh" || exit 1
BUILD="$(cd "${1:-$ROOT/build-bench}" && pwd)"
OUT="${2:-/tmp/kiro-bench-run}"
mkdir -p "$OUT"
cd "$ROOT"
export SDL_VIDEODRIVER=offscreen
B="$BUILD/bench"

{
  echo "start: $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
  echo "cores: $(nproc)"
  echo "uptime before: $(uptime)"
} >"$OUT/machine.txt"
: >"$OUT/status.txt"

run() {
  name="$1"
  shift
  echo "bench: $name" >&2
  "$@" >"$OUT/$name.txt" 2>&1
  echo "$name $?" >>"$OUT/status.txt"
}

run engine_frame_bench "$B/engine_frame_bench"
run play_scene_build_bench "$B/play_scene_build_bench"
run busy_frames_bench "$B/busy_frames_bench"
run screen_changes_bench "$B/screen_changes_bench"
run pixel_sprite_bench "$B/pixel_sprite_bench"
run urlencode_bench "$B/urlencode_bench"
run vok_http_client_bench "$B/vok_http_client_bench"
run VokZipLoaderBench "$B/VokZipLoaderBench"
run VokPValuePlistLoaderBench "$B/VokPValuePlistLoaderBench"
run fifty_pictures_bench "$B/fifty_pictures_bench"

# The 50 pictures through the runner: the script from a dry run, then the real app with
# its own data folder and the SDL_mixer device on the dummy driver; "Maximum resident set
# size" in the output is the peak.
"$B/fifty_pictures_script" >"$OUT/fifty.txt" 2>"$OUT/fifty_pictures_script.txt"
seconds="$(sed -n 's/.*--seconds \([0-9]*\).*/\1/p' "$OUT/fifty_pictures_script.txt")"
mkdir -p "$OUT/fifty-data"
echo "bench: fifty_pictures_runner" >&2
KIRO_AUDIO=mixer SDL_AUDIODRIVER=dummy KIRO_DATA_DIR="$OUT/fifty-data" /usr/bin/time -v "$BUILD/java/kiro-host" run --headless \
  --seconds "${seconds:-2004}" --script "$OUT/fifty.txt" --trace "$OUT/fifty.jsonl" \
  >"$OUT/fifty_pictures_runner.txt" 2>&1 &
timer=$!
# The app's resident memory every two seconds of real time, in kB.
: >"$OUT/fifty_rss.txt"
# The app is the timer's child (the start script execs the JVM); a loaded machine may
# take a while to start it.
app=""
for _ in $(seq 60); do
  app="$(pgrep -P "$timer" | head -n 1)"
  [ -n "$app" ] && break
  sleep 0.5
done
while [ -n "$app" ] && kill -0 "$app" 2>/dev/null; do
  sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$app/status" >>"$OUT/fifty_rss.txt" 2>/dev/null
  sleep 2
done
wait "$timer"
echo "fifty_pictures_runner $?" >>"$OUT/status.txt"
{
  echo "KiroMainLayer scenes: $(grep -c '"layer":"KiroMainLayer"' "$OUT/fifty.jsonl")"
  echo "completion voices: $(grep -c 'kiro_ma_yokudekimashita' "$OUT/fifty.jsonl")"
  # Growth shows as a last third that sits above the second (the first is the start-up).
  awk '{ v[NR] = $1 } END { n = NR; t = int(n / 3); if (t < 1) exit
         for (i = t + 1; i <= 2 * t; i++) a += v[i]; for (i = 2 * t + 1; i <= 3 * t; i++) b += v[i]
         printf "resident samples: %d; mean of the second third %.0f kB, of the last third %.0f kB\n", n, a / t, b / t }' \
    "$OUT/fifty_rss.txt"
} >>"$OUT/fifty_pictures_runner.txt"

{
  echo "uptime after: $(uptime)"
  echo "end: $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
} >>"$OUT/machine.txt"
cat "$OUT/machine.txt" "$OUT/status.txt"
