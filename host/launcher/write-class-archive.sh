#!/bin/sh
# usage: write-class-archive.sh HOST ARCHIVE SCRATCH
# Writes the host's class-data archive: the classes one short headless start loads (the JDK's
# beyond its own archive, and the host's), which kiro-host then maps instead of loading them.
# A JDK that cannot write one leaves an empty file, which kiro-host passes over.
set -eu
HOST="$1"; ARCHIVE="$2"; SCRATCH="$3"
rm -rf "$ARCHIVE" "$ARCHIVE.tmp" "$SCRATCH"
mkdir -p "$SCRATCH"
# Its own data folder and no sound device; the run's output is of no interest here.
if (cd "$SCRATCH" && JAVA_TOOL_OPTIONS="-XX:ArchiveClassesAtExit=$ARCHIVE.tmp -Xlog:cds=off -Xlog:cds+dynamic=off" \
  KIRO_DATA_DIR="$SCRATCH/data" SDL_AUDIODRIVER=dummy \
  "$HOST" run --headless --frame 64x96 --seconds 0.1 >"$SCRATCH/run.log" 2>&1) && [ -s "$ARCHIVE.tmp" ]; then
  mv "$ARCHIVE.tmp" "$ARCHIVE"
else
  echo "kiro: no class-data archive for the host (the start loads its classes): see $SCRATCH/run.log" >&2
  rm -f "$ARCHIVE.tmp"
  : >"$ARCHIVE"
fi
