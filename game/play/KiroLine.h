#pragma once

#include "engine/scene/Sprite.h"

// The line joining two consecutive dots: a 100 x 4 point image that grows from its
// left end, turned to point from its start dot to its end dot.
class KiroLine : public stage::Sprite {
  public:
    // The line image of a colour type (1 to 3); any other type gives a blank line.
    // Null on failure, else autoreleased.
    static KiroLine* spriteWithColorType(int colorType);
    // The line image file of a colour type, or "" when the type has none.
    static const char* fileForColorType(int colorType);

    // Places the line at `from`, 4 points long, turned toward `to`; remembers the
    // horizontal scale at which it reaches `to`. Does not show it.
    void initWith(const stage::Point& from, const stage::Point& to);
    float getFinalScale() const { return finalScale_; }

  protected:
    KiroLine() = default;

  private:
    float finalScale_ = 0.0f;
};
