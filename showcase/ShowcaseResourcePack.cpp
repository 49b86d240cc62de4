#include "showcase/ShowcaseResourcePack.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/base/Array.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/net/VokDownloadCallbackBean.h"
#include "framework/net/VokDownloadManager.h"
#include "framework/net/VokResManager.h"
#include "framework/net/VokResMetadata.h"
#include "framework/net/VokZipLoader.h"
#include "framework/plist/VokPValuePlistLoader.h"
#include "framework/util/VokUtil.h"
#include "showcase/ShowcaseOutput.h"
#include "showcase/ShowcaseServer.h"

using namespace stage;

ShowcaseResourcePack* ShowcaseResourcePack::create(ShowcaseOutput* output) {
    auto* pack = new ShowcaseResourcePack(output);
    pack->autorelease();
    return pack;
}

// The manager reads the version file now, so a pack installed before is known.
ShowcaseResourcePack::ShowcaseResourcePack(ShowcaseOutput* output)
    : output_(output), manager_(new VokLib::VokResManager()) {}

ShowcaseResourcePack::~ShowcaseResourcePack() {
    VokDownloadManager::forgetTarget(this);
    manager_->release();
}

std::string ShowcaseResourcePack::packFolder() const {
    return manager_->getSaveDirPath() + kAppCode + "/";
}

void ShowcaseResourcePack::start() {
    if (busy_) return;
    // 1. The offered packs: an array of dicts with app_code, client_version, update_yn,
    // file_url and sort_key. The request blocks until its answer is in a file.
    const VokLib::URLResponse list = VokLib::VokDeviceBridgeEngine::sharedEngine()->httpRequestGet(
        ShowcaseServer::instance()->url("/res/packs.plist"));
    if (list.isError) return finish("The list of packs could not be fetched");
    Array* offered = Array::create();
    for (const VokLib::VokPValue& entry :
         VokLib::VokPValuePlistLoader::getValueVectorFromFile(list.filePath)) {
        const VokLib::VokPValue::Map& pack = entry.asVokPValueMap();
        auto text = [&pack](const char* key) {
            auto it = pack.find(key);
            return it == pack.end() ? std::string() : it->second.asString();
        };
        auto* metadata = new VokLib::VokResMetadata(
            text("app_code"), text("client_version"), std::atoi(text("update_yn").c_str()),
            text("file_url"), VokUtil::suppressVersionZero(text("client_version")),
            text("sort_key"));
        offered->addObject(metadata);
        metadata->release();
    }
    manager_->setServerMetadatas(offered);
    fetching_ = manager_->getResourceURL(kAppCode, kClientVersion);
    if (fetching_.getFileUrl().empty()) {
        auto installed = manager_->getVersions().find(kAppCode);
        return finish(installed == manager_->getVersions().end()
                          ? std::string("No pack is offered for this app")
                          : "Pack " + installed->second.getClientVersion() +
                                " is installed and the newest: nothing to fetch");
    }

    // 2. The download; the manager copies the record and does not retain this object
    // (the destructor makes it forget this target).
    VokDownloadCallbackBean bean;
    bean.target = this;
    bean.progressListener = VOK_DOWNLOADPROGRESS(ShowcaseResourcePack::downloadProgressCallback);
    bean.completeListener = VOK_DOWNLOADCOMPLETED(ShowcaseResourcePack::downloadCompleteCallback);
    bean.errorListener = VOK_DOWNLOADERROR(ShowcaseResourcePack::downloadErrorCallback);
    bean.url = fetching_.getFileUrl();
    VokDownloadManager::sharedEngine()->download(bean);
    busy_ = true;
    retain();  // kept alive until the round ends
    output_->setProgress(0);
    output_->setStatus("Fetching pack " + fetching_.getClientVersion() + "...");
}

void ShowcaseResourcePack::downloadProgressCallback(float received, float total) {
    if (total > 0) output_->setProgress(received / total);
}

void ShowcaseResourcePack::downloadErrorCallback(std::string title, std::string, int code) {
    finish("The pack's download failed: " + title + " (" + std::to_string(code) + ")");
    release();
}

void ShowcaseResourcePack::downloadCompleteCallback(std::string savePath) {
    output_->setProgress(1);
    // 3. Unpacked on the zip loader's worker; the loader keeps itself alive until its
    // listener has run, this object stays retained until then.
    std::error_code ignored;
    std::filesystem::remove_all(packFolder(), ignored);
    auto* loader = new VokLib::VokZipLoader(this);
    loader->setCompleteEventListener(STAGE_CALLFUNCO(ShowcaseResourcePack::unpackCompleteCallback));
    loader->setErrorEventListener(STAGE_CALLFUNCO(ShowcaseResourcePack::unpackErrorCallback));
    const bool queued = loader->ziploadAsync(savePath, packFolder()) == 0;
    loader->release();
    if (!queued) {
        finish("The zip loader could not start");
        release();
        return;
    }
    output_->setStatus("Unpacking pack " + fetching_.getClientVersion() + "...");
}

void ShowcaseResourcePack::unpackErrorCallback(Ref*) {
    finish("The pack could not be unpacked");
    release();
}

void ShowcaseResourcePack::unpackCompleteCallback(Ref*) {
    // 4. Recorded as installed: the version file now names this pack.
    if (!manager_->saveInfo(fetching_)) {
        finish("The version file could not be written");
        release();
        return;
    }
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(packFolder(), ignored))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::string names;
    for (const std::string& name : files) names += " " + name;

    // The version line of this app, as the file has it.
    std::string versionFile, line;
    FileUtils::getInstance()->getFileData(manager_->getSaveFilePath(), versionFile);
    const size_t at = versionFile.find("app_code=\"" + std::string(kAppCode) + "\"");
    if (at != std::string::npos) {
        const size_t begin = versionFile.rfind('<', at), end = versionFile.find('>', at);
        line = versionFile.substr(begin, end - begin + 1);
    }
    output_->showPictureFile(packFolder() + "flower.png");
    finish("Installed pack " + fetching_.getClientVersion() + ":" + names +
           "\ndlversionv2.xml: " + line);
    release();
}

void ShowcaseResourcePack::finish(const std::string& status) {
    busy_ = false;
    output_->setStatus(status);
}
