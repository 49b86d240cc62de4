#pragma once

#include "engine/base/Ref.h"

// One colour as four channels 0..255 in RGBA order, reference counted so that arrays of
// pixels can hold it (VokCommonUtil::getPixcels). Callers fill the fields directly.
// GL thread, like the autorelease pool.
class VokColor4B final : public stage::Ref {
  public:
    // A new autoreleased record with all four channels 0.
    static VokColor4B* create();

    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;

  private:
    VokColor4B() = default;
};
