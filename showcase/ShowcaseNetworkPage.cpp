#include "showcase/ShowcaseNetworkPage.h"

#include <filesystem>
#include <fstream>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/net/VokAppUpdateChecker.h"
#include "framework/net/VokDownloadCallbackBean.h"
#include "framework/net/VokDownloadManager.h"
#include "framework/util/VokCommonUtil.h"
#include "showcase/ShowcaseOutput.h"
#include "showcase/ShowcaseResourcePack.h"
#include "showcase/ShowcaseServer.h"

using namespace stage;

namespace {

// What a bridge request answered, on one line: the status and the body the server sent.
std::string describe(const char* what, const VokLib::URLResponse& response) {
    if (response.isError)
        return std::string(what) + " failed (status " + std::to_string(response.code) +
               ", reason " + std::to_string(response.subCode) + ")";
    std::string body;
    FileUtils::getInstance()->getFileData(response.filePath, body);
    return std::string(what) + " " + std::to_string(response.code) + ": " + body;
}

}  // namespace

ShowcaseNetworkPage::ShowcaseNetworkPage() = default;

ShowcaseNetworkPage::~ShowcaseNetworkPage() {
    // A download that answers after this page went reaches no one.
    VokDownloadManager::forgetTarget(this);
    if (updateChecker_) updateChecker_->release();
}

bool ShowcaseNetworkPage::init() {
    if (!ShowcasePage::init()) return false;
    pack_ = ShowcaseResourcePack::create(output());
    addButton("Download a file", "VokDownloadManager: 1 MiB with a progress bar",
              STAGE_MENU(ShowcaseNetworkPage::btnDownloadCallback));
    addButton("Check for an update", "VokAppUpdateChecker: the store's version",
              STAGE_MENU(ShowcaseNetworkPage::btnUpdateCallback));
    addButton("HTTP GET", "VokDeviceBridgeEngine: a GET, the answer shown",
              STAGE_MENU(ShowcaseNetworkPage::btnGetCallback));
    addButton("HTTP form POST", "VokDeviceBridgeEngine: two fields posted",
              STAGE_MENU(ShowcaseNetworkPage::btnPostCallback));
    addButton("Upload a file", "VokDeviceBridgeEngine: a multipart upload",
              STAGE_MENU(ShowcaseNetworkPage::btnUploadCallback));
    addButton("Install a resource pack", "VokResManager: fetch, unpack, version file",
              STAGE_MENU(ShowcaseNetworkPage::btnPackCallback));
    return true;
}

// Download: the manager copies the record, so a local one will do; the target (this
// page) is not retained, and the destructor makes the manager forget it.

void ShowcaseNetworkPage::btnDownloadCallback(Ref*) {
    if (downloadBusy_) return;
    VokDownloadCallbackBean bean;
    bean.target = this;
    bean.progressListener = VOK_DOWNLOADPROGRESS(ShowcaseNetworkPage::downloadProgressCallback);
    bean.completeListener = VOK_DOWNLOADCOMPLETED(ShowcaseNetworkPage::downloadCompleteCallback);
    bean.errorListener = VOK_DOWNLOADERROR(ShowcaseNetworkPage::downloadErrorCallback);
    bean.url = ShowcaseServer::instance()->url("/files/pack.bin");
    // Left empty, the save path becomes a fresh file of the download cache.
    VokDownloadManager::sharedEngine()->download(bean);
    downloadBusy_ = true;
    output()->setProgress(0);
    output()->setStatus("Downloading...");
}

void ShowcaseNetworkPage::downloadProgressCallback(float received, float total) {
    if (total > 0) output()->setProgress(received / total);
}

void ShowcaseNetworkPage::downloadCompleteCallback(std::string savePath) {
    downloadBusy_ = false;
    output()->setProgress(1);
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(savePath, ignored);
    output()->setStatus("Downloaded " + std::to_string(ignored ? 0 : bytes) + " bytes");
}

void ShowcaseNetworkPage::downloadErrorCallback(std::string title, std::string message, int code) {
    downloadBusy_ = false;
    output()->setProgress(0);
    // The manager's own title and message (code 3000: the transfer was stopped) say what
    // failed, not why; the cache folder is where the file was to go.
    output()->showError("The download failed",
                        ShowcaseOutput::because(
                            ShowcaseOutput::unwritable(VokCommonUtil::getDownloadCacheDirPath()),
                            title + " (" + std::to_string(code) + "): " + message));
}

// Update check: the local server plays the store-version service.

void ShowcaseNetworkPage::btnUpdateCallback(Ref*) {
    if (updateChecker_) return;
    updateChecker_ = new VokAppUpdateChecker();
    updateChecker_->setBaseUrl(ShowcaseServer::instance()->url("/api/market?app="));
    updateChecker_->setCallbackTarget(this);
    updateChecker_->setCompleteEventListener(
        STAGE_CALLFUNCO(ShowcaseNetworkPage::updateCompleteCallback));
    updateChecker_->setErrorEventListener(
        STAGE_CALLFUNCO(ShowcaseNetworkPage::updateErrorCallback));
    output()->setStatus("Asking the store...");
    updateChecker_->startAppCheck("app.kiro.showcase");
}

void ShowcaseNetworkPage::updateCompleteCallback(Ref* checker) {
    const bool isNew = static_cast<VokAppUpdateChecker*>(checker)->isAppNew();
    output()->setStatus(isNew ? "This is the newest version" : "A newer version is in the store");
    // Released on the next frame: the checker is still running this listener.
    updateChecker_->autorelease();
    updateChecker_ = nullptr;
}

void ShowcaseNetworkPage::updateErrorCallback(Ref*) {
    // The store's answer is downloaded into the cache folder like any file.
    output()->showError(
        "The update check failed",
        ShowcaseOutput::because(
            ShowcaseOutput::unwritable(VokCommonUtil::getDownloadCacheDirPath()),
            "The store's answer at " + ShowcaseServer::instance()->url("/api/market") +
                " could not be fetched or read."));
    updateChecker_->autorelease();
    updateChecker_ = nullptr;
}

// The bridge's requests: params and files are dictionaries of engine strings.

void ShowcaseNetworkPage::btnGetCallback(Ref*) {
    auto response = VokLib::VokDeviceBridgeEngine::sharedEngine()->httpRequestGet(
        ShowcaseServer::instance()->url("/api/hello?name=Kiro"));
    output()->setStatus(describe("GET", response));
}

void ShowcaseNetworkPage::btnPostCallback(Ref*) {
    Dictionary* params = Dictionary::create();
    params->setObject(String::create("Kiro"), "name");
    params->setObject(String::create("giraffe & zebra"), "pictures");
    auto response = VokLib::VokDeviceBridgeEngine::sharedEngine()->httpRequestPost(
        ShowcaseServer::instance()->url("/api/form"), params);
    output()->setStatus(describe("POST", response));
}

void ShowcaseNetworkPage::btnUploadCallback(Ref*) {
    // The file to send: a few lines written here, in the download cache.
    const std::string path = VokCommonUtil::getDownloadCacheDirPath() + "showcase-upload.txt";
    std::ofstream(path) << "A drawing of a giraffe, 20 dots.\nSent by the showcase.\n";
    Dictionary* params = Dictionary::create();
    params->setObject(String::create("from the showcase"), "note");
    Dictionary* files = Dictionary::create();
    files->setObject(String::create(path), "drawing");
    auto response = VokLib::VokDeviceBridgeEngine::sharedEngine()->httpRequestPostWithFile(
        ShowcaseServer::instance()->url("/api/upload"), params, files);
    output()->setStatus(describe("Upload", response));
}

void ShowcaseNetworkPage::btnPackCallback(Ref*) {
    pack_->start();
}
