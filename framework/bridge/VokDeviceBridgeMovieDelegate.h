#pragma once

#include "engine/base/Geometry.h"

namespace VokLib {

// Told when the movie view (VokUIView::viewMovie) was closed. Called on the GL thread. The bridge
// never owns or frees a delegate.
class VokDeviceBridgeMovieDelegate {
  public:
    VokDeviceBridgeMovieDelegate() : area(stage::Rect(0, 0, 0, 0)) {}
    // The movie view was closed.
    virtual void movieCallback() = 0;

    // Where the view would lie; the bridge does not read it.
    stage::Rect area;

  protected:
    // Not deleted through the interface: the bridge never owns a delegate. A delegate that
    // ends while its view is open withdraws (VokUIView::withdraw), so the answer does not
    // reach freed memory.
    ~VokDeviceBridgeMovieDelegate();
};

}  // namespace VokLib
