/*
 * Joins two sources of knowledge: the versions read from the local file and the list a server
 * offers. The constructor loads the file through the accessor, whose listener copies the parsed
 * map into versions_. Setting the offered list sorts it, and the lookup relies on that order to
 * choose among several packs. Saving a pack updates the same map and has the accessor write all of
 * it back.
 */
#include "framework/net/VokResManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "engine/base/Array.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/net/VokResMetadata.h"
#include "framework/net/VokResVersionInfoAccessor.h"
#include "framework/util/VokUtil.h"

namespace VokLib {

namespace {
const char* const kVersionFile = "dlversionv2.xml";
}

VokResManager::VokResManager() {
    accessor_ = new VokResVersionInfoAccessor();
    // Target and listeners must be set before the load, which parses nothing without a target. The
    // load is synchronous, so versions_ is filled when the constructor returns.
    accessor_->setCallbackTarget(this);
    accessor_->setCompleteEventListener(STAGE_CALLFUNCO(VokResManager::xmlloaded));
    accessor_->setErrorEventListener(STAGE_CALLFUNCO(VokResManager::xmlloadedfailure));
    serverMetadatas_ = stage::Array::create();
    serverMetadatas_->retain();
    const std::string path = getSaveFilePath();
    if (VokDeviceBridgeEngine::sharedEngine()->fileExists(path.c_str())) accessor_->xmlload(path);
}

VokResManager::~VokResManager() {
    STAGE_SAFE_RELEASE(serverMetadatas_);
    STAGE_SAFE_RELEASE(accessor_);
}

std::string VokResManager::getSaveDirPath() {
    return ::VokUtil::getAppResourcesDirectoryPath() + "/";
}

std::string VokResManager::getSaveFilePath() {
    return getSaveDirPath() + kVersionFile;
}

void VokResManager::xmlloaded(stage::Ref*) {
    versions_ = accessor_->getVersionInfos();
}

// versions_ stays as it was, which during construction means empty: no pack counts as installed.
void VokResManager::xmlloadedfailure(stage::Ref*) {}

void VokResManager::setServerMetadatas(stage::Array* metadatas) {
    STAGE_SAFE_RELEASE_NULL(serverMetadatas_);
    std::vector<VokResMetadata*> sorted;
    if (metadatas)
        for (stage::Ref* object : *metadatas)
            if (auto* metadata = dynamic_cast<VokResMetadata*>(object)) sorted.push_back(metadata);
    // Packs with equal keys keep the order in which they were offered, so the later one wins in
    // getResourceURL.
    std::stable_sort(sorted.begin(), sorted.end(), [](VokResMetadata* a, VokResMetadata* b) {
        return a->sortKey_ < b->sortKey_;
    });
    serverMetadatas_ = stage::Array::createWithCapacity(sorted.size());
    for (VokResMetadata* metadata : sorted) serverMetadatas_->addObject(metadata);
    // create functions return an autoreleased array; this reference keeps it until the next
    // replacement or the destructor.
    serverMetadatas_->retain();
}

bool VokResManager::isExecutable(const std::string& appCode, const std::string& version) {
    auto it = versions_.find(appCode);
    return it != versions_.end() && it->second.getClientVersion() == version;
}

VokResVersionBean VokResManager::getResourceURL(const std::string& appCode,
                                                const std::string& version) {
    VokResVersionBean result;
    auto it = versions_.find(appCode);
    std::string local = it != versions_.end() ? it->second.getClientVersion() : std::string();
    const std::string localPadded = ::VokUtil::suppressVersionZero(local);
    // An installed pack newer than the client asks for counts as absent.
    if (local > version) local.clear();
    for (stage::Ref* object : *serverMetadatas_) {
        auto* metadata = static_cast<VokResMetadata*>(object);
        if (metadata->getAppCode() != appCode) continue;
        // There is no break, so the last qualifying pack in sort order wins. With nothing
        // installed and packs keyed "1" and "2" for this app, the one keyed "2" is returned.
        if (local.empty() || metadata->getClientVersionZeroSuppress() > localPadded) {
            result.setAppCode(metadata->getAppCode());
            result.setClientVersion(metadata->getClientVersion());
            result.setFileUrl(metadata->getFileUrl());
        }
    }
    return result;
}

bool VokResManager::saveInfo(const VokResVersionBean& bean) {
    // The map changes before the write, so the bean stays recorded in memory even when false is
    // returned.
    versions_[bean.getAppCode()] = bean;
    return accessor_->writeToFile(getSaveFilePath(), versions_);
}

}  // namespace VokLib
