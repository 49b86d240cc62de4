#pragma once

#include "engine/base/Ref.h"

// One colour as four channels 0..255 in RGBA order, reference counted so that arrays of
// pixels can hold it (VokCommonUtil::getPixcels). Callers fill the fields directly.
// GL thread, like the autorelease pool.
class VokColor4B final : public stage::Ref {
  public:
    // A new autoreleased record with all four channels 0.
    static VokColor4B* create();

    // Red, 0..255.
    int r = 0;
    // Green.
    int g = 0;
    // Blue.
    int b = 0;
    // Alpha (opacity).
    int a = 0;

  private:
    VokColor4B() = default;
};
