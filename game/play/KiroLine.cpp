/*
 * Makes the line sprite for a colour type, then initWith() lays it at its start dot and computes
 * the scale that the play layer animates it to.
 */
#include "game/play/KiroLine.h"

#include <cmath>

#include "engine/render/TextureCache.h"
#include "game/core/KiroAssetPaths.h"

namespace {
// The line image is this many points wide at scale 1.
const float kImageLength = 100.0f;
// Length at rest: 4 points.
const float kRestScaleX = 0.04f;
}  // namespace

const char* KiroLine::fileForColorType(int colorType) {
    switch (colorType) {
        case 1:
            return "kiro_ma_line_b.png";
        case 2:
            return "kiro_ma_line_w.png";
        case 3:
            return "kiro_ma_line_g.png";
        default:
            return "";
    }
}

KiroLine* KiroLine::spriteWithColorType(int colorType) {
    // A type with no file keeps a null texture, and the sprite is still made at full size.
    std::string file = fileForColorType(colorType);
    stage::Texture2D* texture = nullptr;
    if (!file.empty()) {
        texture = stage::TextureCache::getInstance()->addImage(KiroAssetPaths::image(file));
    }
    auto* line = new KiroLine();
    if (!line->initWithTexture(texture, stage::Rect(0, 0, kImageLength, 4))) {
        delete line;
        return nullptr;
    }
    line->autorelease();
    return line;
}

void KiroLine::initWith(const stage::Point& from, const stage::Point& to) {
    // Anchored at the middle of its left end, the line stays fixed at `from` while scaleX grows.
    setAnchorPoint(stage::Point(0, 0.5f));
    setScaleX(kRestScaleX);
    // From (0, 0) to (30, 40) the distance is 50, so the final scale is 0.5 and the rotation about
    // -53.1 degrees. Coinciding points give 0 for both.
    finalScale_ = from.distance(to) / kImageLength;
    setPosition(from);
    // The engine turns clockwise, so the mathematical angle is negated.
    const double radians = std::atan2(to.y - from.y, to.x - from.x);
    setRotation(static_cast<float>(-radians * 180.0 / M_PI));
}
