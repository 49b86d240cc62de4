#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace stage {

// The design size scenes are laid out in (the director's win size), for the parts below
// the director that need it: scenes and layers take it as their size, touches flip y
// with it. The director hands its own down once, as a source; until then it is the
// game's 320 x 480. GL thread only.
class WinSize {
  public:
    static void setSource(std::function<Size()> source);
    static Size get();
};

}  // namespace stage
