#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

// Keeps the offset of the 320 x 480 base area inside the design area, computed at
// launch. GL thread only.
class VokDataStore : public stage::Ref {
  public:
    // The singleton, created on first call.
    static VokDataStore* instance();
    // Destroys the singleton if it exists.
    static void purgeInstance();

    virtual stage::Point getTouchDiff() const { return touchDiff_; }
    virtual void setTouchDiff(stage::Point point) { touchDiff_ = point; }

  private:
    VokDataStore() = default;

    stage::Point touchDiff_;

    static VokDataStore* instance_;
};
