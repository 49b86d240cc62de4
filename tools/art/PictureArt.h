#pragma once

#include "game/catalogue/KiroCatalogueTable.h"
#include "tools/art/Painter.h"
#include "tools/art/Picture.h"

// The colour of the printed dot marker's core; nothing else on an outline picture uses it,
// so the content test can find the dots again.
constexpr std::uint32_t kDotMarkerColour = 0xff0000;
// The digits of the printed numbers, likewise used by nothing else on an outline picture.
constexpr std::uint32_t kNumberColour = 0x1a237e;
// The printed ink of a dark page: light, but far enough from the dots' white rings that the
// content checks tell the two apart.
constexpr std::uint32_t kDarkPageInk = 0xa8e0ff;

// Both draw into the painter's current design space (320 x 480, y up).
// The finished, coloured picture.
void drawFinishedPicture(Painter& painter, const Picture& picture, const KiroDotLayout& layout);
// The outline picture with its numbered dots printed.
void drawOutlinePicture(Painter& painter, const Picture& picture, const KiroDotLayout& layout);
// A scene background, shared by the pictures and the menu art.
void drawBackdrop(Painter& painter, Backdrop backdrop);
