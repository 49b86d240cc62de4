#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/GLView.h"
#include "shell/core/AppDataStore.h"

// Native side of the app's Java class AppBridge: turns the device and sizes the view.
// GL thread only.
class AppBridge {
  public:
    // Asks Java to turn the device, then fits the design area (480 x 320 for the
    // landscape masks 1, 2 and 4, else 320 x 480) to the surface at content scale 2.0.
    static void changeOrientation(kInterfaceOrientationMask mask);
    // The surface size Java reports, in pixels; (0, 0) when Java can't answer.
    static stage::Size getSurfaceFrameSize();
    // Reads Java's "width:height" answer; (0, 0) unless it has exactly two pieces.
    static stage::Size parseSurfaceFrameSize(const std::string& answer);
    // Frame size, then design resolution with the policy, then content scale factor.
    // The mask is not used.
    static void changeViewSize(kInterfaceOrientationMask mask, const stage::Size& designSize,
                               stage::ResolutionPolicy policy, const stage::Size& frameSize,
                               float contentScale);
    // Always false here: the game keeps its 320 x 480 layout.
    static bool is4inchDisplay();
    // Whether Java says the device is a tablet; false when Java can't answer.
    static bool isTablet();
    // The device's natural orientation as Java reports it (1 portrait, 2 landscape on
    // the desktop); -1 when Java can't answer.
    static int getDeviceNativeOrientation();
};

// Free wrappers of the Java methods (Java bridge call; nothing happens, or the fallback
// is returned, when the method can't be found). GL thread.
extern "C" {
void changeOrientationJNI(int mask);
const char* getSurfaceFrameSizeJNI();
// false when the method can't be found.
bool isTabletJNI();
// -1 when the method can't be found.
int getDeviceNativeOrientationJNI();
}
