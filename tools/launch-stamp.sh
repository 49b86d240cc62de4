# The launcher's build stamp, sourced by ./kiro: a file in the build folder that says the
# dependency check and the build last succeeded with these settings, so that ./kiro play
# and ./kiro run can start the host at once when nothing has changed since.
#
# The stamp holds a key, one line: the build's settings and checksums of the launcher and
# of the dependency list. Its modification time is the moment that build began: any file
# of the checkout newer than that (an edit, a checkout, a new file, a deleted one through
# its folder), or dpkg's status file (installing or removing a package rewrites it),
# means build again; an edit made while the build ran counts too.
#
# The functions read ROOT (the checkout) and BUILD (the build folder), and BUILD_TYPE,
# SANITIZE, KIRO_WITH_TOOLS and KIRO_CMAKE_ARGS, which change what gets built.

# dpkg's record of the installed packages.
: "${KIRO_STAMP_PACKAGES:=/var/lib/dpkg/status}"

# stamp_key: the key of the current settings, on standard output.
stamp_key() {
  sums="$(cksum "$ROOT/kiro" "$ROOT/tools/install-deps.sh" "$ROOT/tools/launch-stamp.sh" 2>&1)"
  # shellcheck disable=SC2086  # the checksums' lines become one line
  echo "build $BUILD type=${BUILD_TYPE:-RelWithDebInfo} sanitize=${SANITIZE:-}" \
    "tools=${KIRO_WITH_TOOLS:-0} cmake=${KIRO_CMAKE_ARGS:-} sums" $sums
}

# stamp_fresh: true when the stamp's key is the current one and neither a file of the
# checkout (build folders and .git aside) nor dpkg's status file is newer than the stamp.
# Two programs (cksum, find) and the shell's own reading: the host starts at once.
stamp_fresh() {
  stored=""
  { IFS= read -r stored <"$BUILD/launch.stamp"; } 2>/dev/null || return 1
  [ "$(stamp_key)" = "$stored" ] || return 1
  set -- "$ROOT"
  [ -e "$KIRO_STAMP_PACKAGES" ] && set -- "$@" "$KIRO_STAMP_PACKAGES"
  newer="$(find "$@" \( -path "$ROOT/.git" -o -path "$ROOT/build*" -o -path "$BUILD" \) -prune \
    -o -newer "$BUILD/launch.stamp" -print -quit 2>/dev/null)" || return 1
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
