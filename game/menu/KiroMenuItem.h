#pragma once

#include "engine/scene/Sprite.h"

namespace stage {
class Texture2D;
class Touch;
}  // namespace stage

// One thumbnail of the menu grid: a rectangle of the category's thumbnail sheet that
// remembers which picture it opens and takes touches a little beyond its edges.
class KiroMenuItem : public stage::Sprite {
  public:
    // Autoreleased; null when the sprite cannot be initialised.
    static KiroMenuItem* createItem(stage::Texture2D* texture, const stage::Rect& rect);

    int getItemCode() const { return itemCode_; }
    void setItemCode(int itemCode) { itemCode_ = itemCode; }
    // Whether the touch lies in the thumbnail grown by 15 points on every side (edges in).
    bool containsTouchLocationItem(const stage::Touch* touch) const;
    // The same test for a point in world (design) coordinates.
    bool containsWorldPoint(const stage::Point& worldPoint) const;

  protected:
    KiroMenuItem() = default;

  private:
    int itemCode_ = 0;
};
