#include "game/play/KiroDot.h"

#include "engine/render/TextureCache.h"
#include "game/core/KiroAssetPaths.h"

namespace {
// How far beyond its image a dot still counts as hit, in points: a child's finger
// is wider than the dot.
const float kTouchMargin = 15.0f;
}  // namespace

stage::Rect KiroDot::rectForColorType(int colorType) {
    switch (colorType) {
        case 0:
            return stage::Rect(84, 0, 26, 26);
        case 1:
            return stage::Rect(0, 0, 28, 28);
        case 2:
            return stage::Rect(28, 0, 28, 28);
        case 3:
            return stage::Rect(56, 0, 28, 28);
        default:
            return stage::Rect(0, 0, 0, 0);
    }
}

KiroDot* KiroDot::spriteWithColorType(int colorType) {
    stage::Texture2D* texture =
        stage::TextureCache::getInstance()->addImage(KiroAssetPaths::image("kiro_ma_dot.png"));
    auto* dot = new KiroDot();
    if (!dot->initWithTexture(texture, rectForColorType(colorType))) {
        delete dot;
        return nullptr;
    }
    dot->autorelease();
    return dot;
}

bool KiroDot::containsTouchLocationItem(const stage::Touch* touch) const {
    return touch && containsLocationAR(convertTouchToNodeSpaceAR(touch));
}

bool KiroDot::containsWorldLocation(const stage::Point& location) const {
    return containsLocationAR(convertToNodeSpaceAR(location));
}

bool KiroDot::containsLocationAR(const stage::Point& nodePoint) const {
    // The unscaled image square, centred on the anchor point; the conversion into
    // node space has already undone the dot's position and scale.
    const stage::Size size = getTextureRect().size;
    const stage::Rect area(-size.width / 2 - kTouchMargin, -size.height / 2 - kTouchMargin,
                           size.width + 2 * kTouchMargin, size.height + 2 * kTouchMargin);
    return area.containsPoint(nodePoint);
}
