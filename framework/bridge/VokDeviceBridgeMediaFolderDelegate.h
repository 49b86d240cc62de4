#pragma once

#include "engine/base/Geometry.h"

namespace VokLib {

// Receives the image picked from the media folder (VokUIView::viewMediaFolder): the path
// of a copy in the app's download cache, or "" when nothing was picked or the copy failed.
// Called on the GL thread. The bridge never owns or frees a delegate.
class VokDeviceBridgeMediaFolderDelegate {
  public:
    VokDeviceBridgeMediaFolderDelegate() : area(stage::Rect(0, 0, 0, 0)) {}
    // path: the copy of the picked image, or "" for none.
    virtual void mediaFolderCallback(const char* path) = 0;

    // Where the picker would lie; the bridge does not read it.
    stage::Rect area;

  protected:
    // Not deleted through the interface: the bridge never owns a delegate. A delegate that
    // ends while its view is open withdraws (VokUIView::withdraw), so the answer does not
    // reach freed memory.
    ~VokDeviceBridgeMediaFolderDelegate();
};

}  // namespace VokLib
