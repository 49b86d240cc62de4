#!/bin/bash
# Makes sure the browser build's dependencies are cross-built, and prints their prefix.
# They live outside the checkout, in a cache keyed by what went into them: the Debian source
# versions, the emscripten version and this folder's build script. A second build, another
# clone or CI on the same machine finds them there; a new source version builds afresh.
# usage: deps.sh             (the cache: $KIRO_WEB_CACHE, else /var/cache/kiro/web when it
#                             can be written, else ${XDG_CACHE_HOME:-~/.cache}/kiro/web)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
cache_root() {
  if [ -n "${KIRO_WEB_CACHE:-}" ]; then echo "$KIRO_WEB_CACHE"; return; fi
  if mkdir -p /var/cache/kiro/web 2>/dev/null && [ -w /var/cache/kiro/web ]; then
    echo /var/cache/kiro/web; return
  fi
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/kiro/web"
}
C=$(cache_root)
mkdir -p "$C"
# One build at a time per cache: a second caller waits, then finds the result.
exec 9>"$C/lock"
flock 9
export NODE_PATH=/usr/share/nodejs
VERSIONS=$("$HERE/fetch-sources.sh" "$C/apt" versions)
KEY=$({ echo "$VERSIONS"; emcc --version | head -n 1; sha256sum <"$HERE/build-deps.sh"; } |
  sha256sum | cut -c 1-16)
P=$C/deps-$KEY
if [ ! -f "$P/complete" ]; then
  echo "kiro: web deps: building into $P (once per source version)" >&2
  W=$C/work-$KEY
  rm -rf "$P" "$W/build"
  # Sources fetched by an earlier, failed attempt are kept.
  if [ ! -f "$W/src.done" ]; then
    rm -rf "$W/src"
    "$HERE/fetch-sources.sh" "$C/apt" fetch "$W/src"
    touch "$W/src.done"
  fi
  start=$(date +%s)
  "$HERE/build-deps.sh" "$W/src" "$P" "$W/build"
  echo "$VERSIONS" >"$P/versions"
  echo "$(($(date +%s) - start)) s" >"$P/build-seconds"
  touch "$P/complete"
  rm -rf "$W"
fi
echo "$P"
