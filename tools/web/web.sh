#!/bin/sh
# The browser build: ./kiro web and the web pass of ./kiro test come here.
#   web.sh build           install what is missing, cross-build the dependencies (cached
#                          outside the checkout), build the page into BUILD/page
#   web.sh serve [--app showcase] [PORT]
#                          build, then serve the page on 127.0.0.1 (default port 8023); with
#                          --app showcase the showcase's page (BUILD/page-showcase) and its
#                          local services (tools/web/showcase-routes.mjs)
#   web.sh test            build, then the browser tests of tests/web in headless chromium
# BUILD is ${KIRO_BUILD_DIR:-build}-web.
set -eu
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="${KIRO_BUILD_DIR:-$ROOT/build}-web"
export NODE_PATH=/usr/share/nodejs   # emcc's own node modules, as Debian installs them

install_packages() {
  missing=""
  for p in emscripten chromium ninja-build cmake fonts-liberation2 nodejs \
    openjdk-17-jdk-headless dpkg-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing="$missing $p"
  done
  # npm comes with nodesource's nodejs, else from Debian.
  command -v npm >/dev/null 2>&1 || missing="$missing npm"
  if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "kiro: installing$missing" >&2
    $SUDO apt-get update -qq >/dev/null
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
      $missing >/dev/null
  fi
  # playwright-core at the version of the lock file, in this folder; it fetches no browser.
  if [ ! -f "$HERE/node_modules/.package-lock.json" ] ||
    [ "$HERE/package-lock.json" -nt "$HERE/node_modules/.package-lock.json" ]; then
    echo "kiro: installing playwright-core into tools/web/node_modules" >&2
    (cd "$HERE" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  fi
}

build() {
  install_packages
  deps="$("$HERE/deps.sh")"
  mkdir -p "$BUILD"
  if [ ! -f "$BUILD/CMakeCache.txt" ] || ! grep -q "^KIRO_WEB_DEPS:.*=$deps\$" "$BUILD/CMakeCache.txt"; then
    echo "kiro: configuring $BUILD" >&2
    cmake -S "$ROOT" -B "$BUILD" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
      -DCMAKE_BUILD_TYPE=Release -DKIRO_WEB_DEPS="$deps" >"$BUILD/configure.log" 2>&1 || {
      tail -n 40 "$BUILD/configure.log" >&2
      echo "kiro: configuring the web build failed (log: $BUILD/configure.log)" >&2
      exit 1
    }
  fi
  echo "kiro: building the page in $BUILD" >&2
  cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)" >"$BUILD/build.log" 2>&1 || {
    tail -n 40 "$BUILD/build.log" >&2
    echo "kiro: the web build failed (log: $BUILD/build.log)" >&2
    exit 1
  }
}

cmd="${1:-}"
[ $# -gt 0 ] && shift
case "$cmd" in
  build) build ;;
  serve)
    page=page app=kiro
    if [ "${1:-}" = "--app" ]; then
      case "${2:-}" in
        kiro) ;;
        showcase) page=page-showcase app=showcase ;;
        *) echo "usage: web.sh serve [--app kiro|showcase] [PORT]" >&2; exit 2 ;;
      esac
      shift 2
    fi
    build
    echo "kiro: serving $BUILD/$page (Ctrl+C stops)" >&2
    exec node "$HERE/serve.mjs" "$BUILD/$page" "${1:-8023}" --app "$app"
    ;;
  test)
    build
    # The page with the bridge's probe, for the tests that ask what an app can ask.
    cmake --build "$BUILD" --target kiro_web_probe >"$BUILD/probe.log" 2>&1 || {
      tail -n 40 "$BUILD/probe.log" >&2
      echo "kiro: the web build's test page failed (log: $BUILD/probe.log)" >&2
      exit 1
    }
    echo "kiro: testing (web, headless chromium)"
    node "$ROOT/tests/web/bridge-answers.mjs"
    exec node "$ROOT/tests/web/run.mjs" "$BUILD/page"
    ;;
  *)
    echo "usage: web.sh build | serve [PORT] | test" >&2
    exit 2
    ;;
esac
