#pragma once

#include "engine/base/Geometry.h"

// The multi-resolution rule shared by the game (PemmoXCommonUtil::changeMultireso3rdForKiro)
// and the framework (VokCommonUtil::_changeMultireso3rd): fits a design area around the
// 320 x 480 base (480 x 320 in landscape) to the view's frame, sets it with the show-all
// policy and returns the offset of the base area inside it. GL thread only.
class VokMultiresoRule {
  public:
    // What a portrait frame under 3:2 gets: the base area as it is (the game), or a
    // design width of up to 360 points (the framework).
    enum class NarrowPortrait { KeepBase, Widen };

    // orientation 1 is portrait, anything else landscape.
    static stage::Point apply(int orientation, NarrowPortrait narrow);
};
