#include "game/menu/KiroMenuItem.h"

#include "engine/core/Touch.h"

using namespace stage;

namespace {
// A finger is wider than the art: thumbnails take touches this far beyond their edges.
const float kTouchMargin = 15;
}  // namespace

KiroMenuItem* KiroMenuItem::createItem(Texture2D* texture, const Rect& rect) {
    auto* item = new KiroMenuItem();
    if (!item->initWithTexture(texture, rect)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool KiroMenuItem::containsTouchLocationItem(const Touch* touch) const {
    return touch && containsWorldPoint(touch->getLocation());
}

bool KiroMenuItem::containsWorldPoint(const Point& worldPoint) const {
    // Relative to the anchor point, which is the thumbnail's centre.
    Point local = convertToNodeSpaceAR(worldPoint);
    const Size& size = getContentSize();
    Rect area(-size.width / 2 - kTouchMargin, -size.height / 2 - kTouchMargin,
              size.width + 2 * kTouchMargin, size.height + 2 * kTouchMargin);
    return area.containsPoint(local);
}
