#pragma once

#include <vector>

#include "game/catalogue/KiroCatalogueTable.h"
#include "tools/art/Painter.h"

// How near the dots the printed art of an outline page may come, in design points. The
// content checks (tests/content/OutlinePuzzleTest.cpp) ask for no ink within 7.5 points of a
// dot's centre and no connected stroke within 14 points of two different dots; the art keeps
// a point more, for antialiasing.
constexpr double kDotClearance = 8.5;
// A connected stroke that reaches this near two dots is cut back around both...
constexpr double kStrokeReach = 15;
// ...to this radius, so that what is left of it leads to neither.
constexpr double kFreedRadius = 16;

// The dots around which the printed art must be cut back to kFreedRadius: those that one
// connected stroke of ink comes within kStrokeReach of together with another dot. `layer`
// holds the printed art alone (transparent elsewhere), already cleared to kDotClearance
// around every dot, at the painter's two pixels per point over the whole 320 x 480 page.
std::vector<int> dotsJoinedByStrokes(Painter& layer, const Rgb& ink, const KiroDotLayout& layout);
