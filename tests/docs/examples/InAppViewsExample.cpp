// A layer that shows a web page in the app and lets the player pick a picture.
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "framework/bridge/VokDeviceBridgeBrowserDelegate.h"
#include "framework/bridge/VokDeviceBridgeMediaFolderDelegate.h"
#include "framework/bridge/VokUIView.h"

class ParentsCornerLayer : public stage::Layer,
                           public VokLib::VokDeviceBridgeBrowserDelegate,
                           public VokLib::VokDeviceBridgeMediaFolderDelegate {
  public:
    void showPrivacyPage() {
        // The game holds still while the page is open.
        pauseSchedulerAndActions();
        VokLib::VokUIView::instance()->viewBrowser(this, "https://www.example.com/privacy");
    }

    void pickPicture() { VokLib::VokUIView::instance()->viewMediaFolder(this); }

    // The page was closed; the game goes on.
    void browserCallback() override { resumeSchedulerAndActions(); }

    // A copy of the picked image in the download cache, or "" when nothing was picked.
    void mediaFolderCallback(const char* path) override {
        const std::string picked = path;
        if (picked.empty()) return;
        if (stage::Sprite* picture = stage::Sprite::create(picked)) addChild(picture);
    }
};
