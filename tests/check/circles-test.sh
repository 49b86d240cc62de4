#!/bin/sh
# The circle check (tools/check/circles.sh) against small trees in a scratch folder: each
# case writes a few files that include one another and says whether the check must pass,
# and which lines its report must hold.
# usage: circles-test.sh PATH/TO/circles.sh
set -eu
CHECK="$1"
SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/kiro-circles.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT

# include FILE INCLUDED...: FILE (below the tree) includes each INCLUDED.
include() {
  file="$TREE/$1"
  shift
  mkdir -p "$(dirname "$file")"
  for included in "$@"; do echo "#include \"$included\"" >>"$file"; done
}

new_tree() {
  TREE="$SCRATCH/$1"
  mkdir -p "$TREE"
}

failures=0
fail() {
  echo "FAIL: $CASE: $1"
  sed 's/^/    /' "$SCRATCH/out"
  failures=$((failures + 1))
}

# expect pass|fail [LINE...]: runs the check on the tree; each LINE must be in its report.
expect() {
  want="$1"
  shift
  if sh "$CHECK" "$TREE" >"$SCRATCH/out" 2>&1; then got=pass; else got=fail; fi
  [ "$got" = "$want" ] || fail "expected the check to $want"
  for line in "$@"; do
    grep -qxF -- "$line" "$SCRATCH/out" || fail "no line: $line"
  done
  if [ "$want" = pass ] && [ -s "$SCRATCH/out" ]; then fail "a passing check printed something"; fi
}

CASE="includes that go one way"
new_tree oneway
include game/menu/Menu.cpp game/menu/Menu.h game/core/Change.h engine/base/Ref.h
include game/core/Change.h engine/base/Ref.h
include engine/base/Ref.h "vector"
expect pass

CASE="two folders that include each other, one of them from a .cpp"
new_tree mutual
include game/menu/Menu.cpp game/play/Play.h
include game/play/Play.h engine/base/Ref.h
include game/play/Play.cpp game/play/Play.h game/menu/Menu.h
expect fail \
  "kiro: folders include each other in a circle: game/menu game/play" \
  "kiro:   game/menu -> game/play: game/menu/Menu.cpp:1 includes \"game/play/Play.h\"" \
  "kiro:   game/play -> game/menu: game/play/Play.cpp:2 includes \"game/menu/Menu.h\""

CASE="a circle through three folders, beside a second one"
new_tree three
include framework/util/U.h framework/bridge/B.h
include framework/bridge/B.cpp framework/net/N.h
include framework/net/N.cpp framework/util/U.h
include shell/core/C.cpp shell/entry/E.h
include shell/entry/E.cpp shell/core/C.h
expect fail \
  "kiro: folders include each other in a circle: framework/bridge framework/net framework/util" \
  "kiro:   framework/net -> framework/util: framework/net/N.cpp:1 includes \"framework/util/U.h\"" \
  "kiro: folders include each other in a circle: shell/core shell/entry"

CASE="the circles the design declares"
new_tree declared
include engine/scene/Node.cpp engine/action/Action.h
include engine/action/Action.cpp engine/scene/Node.h
include engine/audio/AudioEngine.cpp engine/audio/sdl_mixer/Mixer.h engine/audio/simulated/Sim.h
include engine/audio/sdl_mixer/Mixer.h engine/audio/AudioDevice.h
include engine/audio/simulated/Sim.h engine/audio/AudioDevice.h
expect pass

CASE="a declared circle that reaches a further folder"
include engine/action/Action.cpp engine/render/Texture.h
include engine/render/Texture.cpp engine/scene/Node.h
expect fail \
  "kiro: folders include each other in a circle: engine/action engine/render engine/scene" \
  "kiro:   engine/render -> engine/scene: engine/render/Texture.cpp:1 includes \"engine/scene/Node.h\""

CASE="backends of a declared circle that include each other"
new_tree backends
include engine/audio/AudioEngine.cpp engine/audio/sdl_mixer/Mixer.h engine/audio/simulated/Sim.h
include engine/audio/sdl_mixer/Mixer.h engine/audio/AudioDevice.h engine/audio/simulated/Sim.h
include engine/audio/simulated/Sim.h engine/audio/AudioDevice.h
expect fail \
  "kiro: folders include each other in a circle: engine/audio engine/audio/sdl_mixer engine/audio/simulated" \
  "kiro:   engine/audio/sdl_mixer -> engine/audio/simulated: engine/audio/sdl_mixer/Mixer.h:2 includes \"engine/audio/simulated/Sim.h\""

[ "$failures" = 0 ] && echo "circle check: every case as expected"
exit "$failures"
