#include "showcase/ShowcaseLayer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Scene.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokInputForm.h"
#include "framework/net/VokAppUpdateChecker.h"
#include "framework/net/VokDownloadCallbackBean.h"
#include "framework/net/VokDownloadManager.h"
#include "framework/net/VokZipArchive.h"
#include "framework/net/VokZipLoader.h"
#include "framework/news/OrvelLayer.h"
#include "framework/util/VokCommonUtil.h"
#include "showcase/ShowcaseServer.h"

using namespace stage;

namespace {

const char* const kFont = "Helvetica";
constexpr float kBarWidth = 240;
constexpr float kBarHeight = 10;
constexpr int kDialogTag = 1;
constexpr int kFormId = 1;

}  // namespace

Scene* ShowcaseLayer::scene() {
    Scene* scene = Scene::create();
    if (ShowcaseLayer* layer = create()) scene->addChild(layer);
    return scene;
}

ShowcaseLayer* ShowcaseLayer::create() {
    auto* layer = new ShowcaseLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShowcaseLayer::init() {
    if (!Layer::init()) return false;
    const Size size = Director::getInstance()->getVisibleSize();
    addChild(ColorLayer::create(Color4B(40, 48, 72, 255)));

    LabelTTF* title = LabelTTF::create("Framework showcase", kFont, 22);
    title->setPosition(Point(size.width / 2, size.height - 36));
    addChild(title);

    buttons_ = Menu::create();
    buttons_->setTag(kTagButtons);
    addChild(buttons_);
    addButton("Download a file", STAGE_MENU(ShowcaseLayer::btnDownloadCallback), 0);
    addButton("Check for an update", STAGE_MENU(ShowcaseLayer::btnUpdateCallback), 1);
    addButton("Ask a question", STAGE_MENU(ShowcaseLayer::btnDialogCallback), 2);
    addButton("Fill in a form", STAGE_MENU(ShowcaseLayer::btnFormCallback), 3);
    addButton("Unpack a zip", STAGE_MENU(ShowcaseLayer::btnZipCallback), 4);

    // The progress bar: a dark track and a light fill that grows from its left end.
    const Point barOrigin((size.width - kBarWidth) / 2, 96);
    ColorLayer* track = ColorLayer::create(Color4B(20, 24, 36, 255), kBarWidth, kBarHeight);
    track->setPosition(barOrigin);
    addChild(track);
    progressFill_ = ColorLayer::create(Color4B(120, 210, 140, 255), 0, kBarHeight);
    progressFill_->setPosition(barOrigin);
    progressFill_->setTag(kTagProgressFill);
    addChild(progressFill_);

    status_ = LabelTTF::create("Tap a button", kFont, 14);
    status_->setPosition(Point(size.width / 2, 64));
    status_->setTag(kTagStatus);
    addChild(status_);

    // The news overlay goes on top of everything else: one second after the scene
    // starts it fetches the local server's news list and shows the banner of the entry
    // for "showcase" (portrait layout), once per run.
    if (OrvelLayer* news = OrvelLayer::create("showcase", 1, 1.0f)) {
        news->setTag(kTagNews);
        addChild(news, 100);
    }
    return true;
}

ShowcaseLayer::~ShowcaseLayer() {
    if (updateChecker_) updateChecker_->release();
}

void ShowcaseLayer::addButton(const std::string& title, SEL_MenuHandler handler, int row) {
    const Size size = Director::getInstance()->getVisibleSize();
    LabelTTF* label = LabelTTF::create(title, kFont, 18);
    MenuItemLabel* item = MenuItemLabel::create(label, this, handler);
    const float top = size.height - 96;
    item->setPosition(Point(size.width / 2, top - 48 * row));
    buttons_->addChild(item);
}

const std::string& ShowcaseLayer::getStatus() const {
    return status_->getString();
}

void ShowcaseLayer::setStatus(const std::string& text) {
    status_->setString(text);
}

void ShowcaseLayer::setProgress(float fraction) {
    if (!(fraction >= 0)) fraction = 0;
    if (fraction > 1) fraction = 1;
    progressFill_->setContentSize(Size(kBarWidth * fraction, kBarHeight));
}

// Download: the manager copies the record, so a local one will do; the target (this
// layer) is not retained.

void ShowcaseLayer::btnDownloadCallback(Ref*) {
    if (downloadBusy_) return;
    VokDownloadCallbackBean bean;
    bean.target = this;
    bean.progressListener = VOK_DOWNLOADPROGRESS(ShowcaseLayer::downloadProgressCallback);
    bean.completeListener = VOK_DOWNLOADCOMPLETED(ShowcaseLayer::downloadCompleteCallback);
    bean.errorListener = VOK_DOWNLOADERROR(ShowcaseLayer::downloadErrorCallback);
    bean.url = ShowcaseServer::instance()->url("/files/pack.bin");
    // Left empty, the save path becomes a fresh file of the download cache.
    VokDownloadManager::sharedEngine()->download(bean);
    downloadBusy_ = true;
    setProgress(0);
    setStatus("Downloading...");
}

void ShowcaseLayer::downloadProgressCallback(float received, float total) {
    if (total > 0) setProgress(received / total);
}

void ShowcaseLayer::downloadCompleteCallback(std::string savePath) {
    downloadBusy_ = false;
    setProgress(1);
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(savePath, ignored);
    setStatus("Downloaded " + std::to_string(ignored ? 0 : bytes) + " bytes");
}

void ShowcaseLayer::downloadErrorCallback(std::string title, std::string message, int code) {
    downloadBusy_ = false;
    setProgress(0);
    setStatus(title + " (" + std::to_string(code) + "): " + message);
}

// Update check.

void ShowcaseLayer::btnUpdateCallback(Ref*) {
    if (updateChecker_) return;
    updateChecker_ = new VokAppUpdateChecker();
    updateChecker_->setBaseUrl(ShowcaseServer::instance()->url("/api/market?app="));
    updateChecker_->setCallbackTarget(this);
    updateChecker_->setCompleteEventListener(
        STAGE_CALLFUNCO(ShowcaseLayer::updateCompleteCallback));
    updateChecker_->setErrorEventListener(STAGE_CALLFUNCO(ShowcaseLayer::updateErrorCallback));
    setStatus("Asking the store...");
    updateChecker_->startAppCheck("app.kiro.showcase");
}

void ShowcaseLayer::updateCompleteCallback(Ref* checker) {
    const bool isNew = static_cast<VokAppUpdateChecker*>(checker)->isAppNew();
    setStatus(isNew ? "This is the newest version" : "A newer version is in the store");
    // Released on the next frame: the checker is still running this listener.
    updateChecker_->autorelease();
    updateChecker_ = nullptr;
}

void ShowcaseLayer::updateErrorCallback(Ref*) {
    setStatus("The update check failed");
    updateChecker_->autorelease();
    updateChecker_ = nullptr;
}

// Dialog and form: this layer is their delegate; the managers do not own it.

void ShowcaseLayer::btnDialogCallback(Ref*) {
    VokLib::VokAlertDialogManager::sharedManager()->showDialogWithTarget(
        this, kDialogTag, "Showcase", "Do you like the showcase?", "Yes", "No", "");
}

void ShowcaseLayer::dialogButtonCallback(int tag, int button) {
    if (tag != kDialogTag) return;
    setStatus(button == 0 ? "Dialog: Yes" : button == 1 ? "Dialog: No" : "Dialog: closed");
}

void ShowcaseLayer::btnFormCallback(Ref*) {
    VokLib::VokInputForm::instance()->viewInputFormText(this, kFormId, "Your name", "", 20);
}

void ShowcaseLayer::inputformCallbackText(int id, bool ok, std::string text) {
    if (id != kFormId) return;
    setStatus(ok ? "Hello, " + text : "Form: cancelled");
}

void ShowcaseLayer::inputformCallbackDateYmd(int, bool, std::string, std::string, std::string) {}

// Zip: the archive is made here, so that there is something to unpack.

namespace {

// The showcase's scratch folder below the framework's download cache.
std::string zipFolder() {
    return VokCommonUtil::getDownloadCacheDirPath() + "showcase-zip/";
}

}  // namespace

void ShowcaseLayer::btnZipCallback(Ref*) {
    if (zipBusy_) return;
    namespace fs = std::filesystem;
    const std::string base = zipFolder();
    std::error_code ignored;
    fs::remove_all(base, ignored);
    fs::create_directories(base + "files", ignored);
    const char* const files[][2] = {
        {"hello.xml", "<hello>from the showcase</hello>"},
        {"notes.plist", "<plist version=\"1.0\"><string>notes</string></plist>"},
        {"tool.exe", "not on the loader's list of extensions, so not unpacked"},
    };
    VokLib::VokZipArchive* archive = new VokLib::VokZipArchive();
    bool packed = archive->init() && archive->CreateZipFile2(base + "pack.zip");
    for (const auto& file : files) {
        std::ofstream(base + "files/" + file[0]) << file[1];
        packed = packed && archive->addFileToZip(base + "files/" + file[0], file[0]);
    }
    packed = archive->CloseZipFile2() && packed;
    archive->release();
    if (!packed) return setStatus("Could not write the zip");

    // The loader keeps itself alive until its listener has run; the target (this layer)
    // is not retained, which is safe here because the showcase never leaves its screen.
    auto* loader = new VokLib::VokZipLoader(this);
    loader->setCompleteEventListener(STAGE_CALLFUNCO(ShowcaseLayer::zipCompleteCallback));
    loader->setErrorEventListener(STAGE_CALLFUNCO(ShowcaseLayer::zipErrorCallback));
    const bool queued = loader->ziploadAsync(base + "pack.zip", base + "unpacked/") == 0;
    loader->release();
    if (!queued) return setStatus("The zip loader could not start");
    zipBusy_ = true;
    setStatus("Unpacking...");
}

void ShowcaseLayer::zipCompleteCallback(Ref*) {
    zipBusy_ = false;
    // What the loader kept: the xml and the plist, not the exe.
    std::string names;
    std::error_code ignored;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(zipFolder() + "unpacked", ignored))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) names += " " + name;
    setStatus("Unpacked:" + names);
}

void ShowcaseLayer::zipErrorCallback(Ref*) {
    zipBusy_ = false;
    setStatus("Unpacking failed");
}
