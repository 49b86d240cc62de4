#pragma once

#include "engine/base/Geometry.h"

// The framework's app-support screen helpers.
class PemmoXCommonUtil {
  public:
    // The game's multi-resolution rule: fits the design area to the view's frame
    // (orientation 1 portrait, anything else landscape), sets it with the show-all
    // policy and returns the offset of the base area inside it. GL thread only.
    static stage::Point changeMultireso3rdForKiro(int orientation);
};
