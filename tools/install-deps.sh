#!/bin/sh
# Installs the Debian packages Kiro needs to build, run and test.
# Safe to run twice: packages already present are skipped, and apt is the
# only thing that touches the network. openjdk-17-jre brings the X11 toolkit for the
# Swing dialogs of the window.
set -eu

PACKAGES="
  build-essential cmake pkg-config ca-certificates
  libsdl2-dev libsdl2-mixer-dev libmpg123-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libspng-dev libjpeg62-turbo-dev zlib1g-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-urw-base35
  libexpat1-dev
  libcurl4-openssl-dev libminizip-dev libtinyxml2-dev picojson-dev
  openjdk-17-jdk-headless openjdk-17-jre
  libgtest-dev libgmock-dev libcpp-httplib-dev libssl-dev openssl
  xvfb xauth clang-format doxygen
"
if [ "${KIRO_WITH_TOOLS:-0}" = 1 ]; then
  PACKAGES="$PACKAGES libcairo2-dev pngquant espeak-ng sox libsox-fmt-mp3 lame"
fi
# The programs the benchmarks measure against (xmlwf, unzip, curl) and GNU time for the
# runner's peak memory.
if [ "${KIRO_WITH_BENCH:-0}" = 1 ]; then
  PACKAGES="$PACKAGES expat unzip curl time"
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "kiro: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
