#pragma once

#include <cstdio>

#include "game/GameStage.h"

namespace bench {

// Plays all 50 pictures in a row in this process, the way a child would through the
// game's own screens: the title's level button, the menu's next-page button and flicks,
// the thumbnail, every dot in order (from KiroUtil::getPositionList), the result's title
// button, and on to the next picture. Writes the touches to `out` as a script for the
// headless runner (bench/game/ScriptRecorder: each touch a margin after the moment the
// game is ready for it, shifted by the runner's splash), and in `seconds` how long the
// runner must run to play it all. False, with a message on stderr, when a step never
// happens. GL thread only (the stage's).
// The script's last line says the seconds too, after this text.
bool recordFiftyPictures(GameStage& stage, std::FILE* out, double& seconds);
constexpr const char* kFiftyPicturesSecondsLine = "# the runner plays it in --seconds ";

}  // namespace bench
