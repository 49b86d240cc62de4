#pragma once

#include "engine/base/Ref.h"

// Orientation value; the program passes only 0 (portrait). AppBridge treats 1, 2 and 4
// as landscape.
using kInterfaceOrientationMask = int;

// Remembers the orientation last applied, so every screen can ask for portrait and
// only the first request turns the device. GL thread only.
class AppDataStore : public stage::Ref {
  public:
    // The singleton, created on first call.
    static AppDataStore* instance();
    // Destroys the singleton if it exists.
    static void purgeInstance();

    kInterfaceOrientationMask getOrientation() const { return orientation_; }
    // Turns the device unless this orientation was already applied.
    void setOrientation(kInterfaceOrientationMask mask);

  private:
    AppDataStore() = default;

    // Portrait until the first setOrientation, so an early read gets a defined value.
    kInterfaceOrientationMask orientation_ = 0;
    bool orientationSet_ = false;

    static AppDataStore* instance_;
};
