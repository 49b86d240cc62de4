# The launcher's build stamp, sourced by ./kiro: a file in the build folder that says the
# dependency check and the build last succeeded with these settings, so that ./kiro play
# and ./kiro run can start the host at once when nothing has changed since.
#
# The stamp holds a key: the build's settings, checksums of the launcher and of the
# dependency list, and dpkg's status file (installing or removing a package rewrites it).
# Its modification time is the moment that build began: any file of the checkout newer
# than that (an edit, a checkout, a new file, a deleted one through its folder) means
# build again; an edit made while the build ran counts too.
#
# The functions read ROOT (the checkout) and BUILD (the build folder), and BUILD_TYPE,
# SANITIZE, KIRO_WITH_TOOLS and KIRO_CMAKE_ARGS, which change what gets built.

# dpkg's record of the installed packages.
: "${KIRO_STAMP_PACKAGES:=/var/lib/dpkg/status}"

# stamp_key: the key of the current settings, on standard output.
stamp_key() {
  echo "build $BUILD type=${BUILD_TYPE:-RelWithDebInfo} sanitize=${SANITIZE:-}" \
    "tools=${KIRO_WITH_TOOLS:-0} cmake=${KIRO_CMAKE_ARGS:-}"
  (cd "$ROOT" && cksum kiro tools/install-deps.sh tools/launch-stamp.sh 2>&1)
  stat -c 'packages %s %.9Y' "$KIRO_STAMP_PACKAGES" 2>/dev/null || echo "packages unknown"
}

# stamp_fresh: true when the stamp's key is the current one and no file of the checkout
# (build folders and .git aside) is newer than the stamp.
stamp_fresh() {
  [ -f "$BUILD/launch.stamp" ] || return 1
  [ "$(stamp_key)" = "$(cat "$BUILD/launch.stamp")" ] || return 1
  newer="$(find "$ROOT" \( -path "$ROOT/.git" -o -path "$ROOT/build*" -o -path "$BUILD" \) -prune \
    -o -newer "$BUILD/launch.stamp" -print -quit)" || return 1
  [ -z "$newer" ]
}

# stamp_begin: just before a build (the dependencies checked, the build folder made):
# drops the stamp, so a build that fails leaves none, and notes the key and the time.
stamp_begin() {
  rm -f "$BUILD/launch.stamp"
  stamp_key >"$BUILD/launch.stamp.new"
}

# stamp_commit: after the build succeeded.
stamp_commit() {
  mv -f "$BUILD/launch.stamp.new" "$BUILD/launch.stamp"
}
