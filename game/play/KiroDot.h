#pragma once

#include "engine/scene/Sprite.h"

namespace stage {
class Touch;
}

// A numbered dot of the play scene: a sprite of the dot sheet that also decides
// whether a touch hits it (its square grown by 15 points on every side).
class KiroDot : public stage::Sprite {
  public:
    // The dot image of a colour type (0 is the start dot); null on failure,
    // else autoreleased. An unknown type gives a dot that shows nothing.
    static KiroDot* spriteWithColorType(int colorType);
    // The rectangle of the dot sheet for a colour type, in points.
    static stage::Rect rectForColorType(int colorType);

    // Whether the touch lands in the dot's grown square (opacity does not matter).
    bool containsTouchLocationItem(const stage::Touch* touch) const;
    // The same test for a point in world (design) space.
    bool containsWorldLocation(const stage::Point& location) const;

  protected:
    KiroDot() = default;

  private:
    bool containsLocationAR(const stage::Point& nodePoint) const;
};
