#include "showcase/ShowcaseViewsPage.h"

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "framework/bridge/VokUIView.h"
#include "showcase/ShowcaseOutput.h"

using namespace stage;

bool ShowcaseViewsPage::init() {
    if (!ShowcasePage::init()) return false;
    addButton("Open a web page", "VokUIView: the web view, told when it closes",
              STAGE_MENU(ShowcaseViewsPage::btnBrowserCallback));
    addButton("Play a movie", "VokUIView: the movie view (here a sound of the game)",
              STAGE_MENU(ShowcaseViewsPage::btnMovieCallback));
    addButton("Write a mail", "VokUIView: the mail composer, address and subject set",
              STAGE_MENU(ShowcaseViewsPage::btnMailCallback));
    addButton("Pick an image", "VokUIView: the image picker; the picture shows below",
              STAGE_MENU(ShowcaseViewsPage::btnPickerCallback));
    return true;
}

// VokUIView keeps one waiting delegate per kind of view and never owns it; this page
// withdraws itself when it goes (the delegates' destructors do that).

void ShowcaseViewsPage::btnBrowserCallback(Ref*) {
    VokLib::VokUIView::instance()->viewBrowser(this, "https://example.com/showcase");
    output()->setStatus("The web view is open");
}

void ShowcaseViewsPage::browserCallback() {
    output()->setStatus("The web view was closed");
}

void ShowcaseViewsPage::btnMovieCallback(Ref*) {
    // The library carries no movie, so the movie view plays one of the game's sounds.
    const std::string path =
        FileUtils::getInstance()->fullPathForFilename("Kiro/sounds/kiro_ma_batsu.mp3");
    VokLib::VokUIView::instance()->viewMovie(this, path);
    output()->setStatus("The movie view is open");
}

void ShowcaseViewsPage::movieCallback() {
    output()->setStatus("The movie view was closed");
}

void ShowcaseViewsPage::btnMailCallback(Ref*) {
    VokLib::VokUIView::instance()->viewMail(this, "hello@example.com", "", "Hello from Kiro",
                                            "Sent from the framework showcase.");
    output()->setStatus("The mail composer is open");
}

void ShowcaseViewsPage::mailCallback() {
    output()->setStatus("The mail composer was closed");
}

void ShowcaseViewsPage::btnPickerCallback(Ref*) {
    VokLib::VokUIView::instance()->viewMediaFolder(this);
    output()->setStatus("Choose an image");
}

void ShowcaseViewsPage::mediaFolderCallback(const char* path) {
    // path is the framework's own copy in the download cache, or "" for nothing picked.
    const std::string picked = path ? path : "";
    if (picked.empty()) {
        output()->showPicture(nullptr);
        output()->setStatus("No image was picked");
        return;
    }
    if (!output()->showPictureFile(picked)) {
        output()->setStatus("The picked file is not an image the engine reads");
        return;
    }
    output()->setStatus("Picked " + picked.substr(picked.find_last_of('/') + 1));
}
