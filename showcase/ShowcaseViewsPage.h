#pragma once

#include "framework/bridge/VokDeviceBridgeBrowserDelegate.h"
#include "framework/bridge/VokDeviceBridgeMailDelegate.h"
#include "framework/bridge/VokDeviceBridgeMediaFolderDelegate.h"
#include "framework/bridge/VokDeviceBridgeMovieDelegate.h"
#include "showcase/ShowcasePage.h"

// The page of the platform's in-app views (VokUIView): a web page, a movie, a mail to
// write and the image picker, whose picked image the output panel shows. The Java layer
// opens them (the desktop's own programs in a window; answered by the script when
// headless) and tells the delegates below when each was closed. GL thread only.
class ShowcaseViewsPage : public ShowcasePage,
                          public VokLib::VokDeviceBridgeBrowserDelegate,
                          public VokLib::VokDeviceBridgeMovieDelegate,
                          public VokLib::VokDeviceBridgeMailDelegate,
                          public VokLib::VokDeviceBridgeMediaFolderDelegate {
  public:
    bool init() override;
    const char* tabName() const override { return "Views"; }

  private:
    friend class ShowcasePage;
    ShowcaseViewsPage() = default;

    void btnBrowserCallback(stage::Ref* sender);
    void btnMovieCallback(stage::Ref* sender);
    void btnMailCallback(stage::Ref* sender);
    void btnPickerCallback(stage::Ref* sender);

    void browserCallback() override;
    void movieCallback() override;
    void mailCallback() override;
    void mediaFolderCallback(const char* path) override;
};
