/*
 * Runs downloads for native callers: download stores a record under its id, passes it to the Java
 * layer and may start a repeating poll. The two JNI entry points at the end bring Java's answer
 * back by id, and the stored record then says which target and listener to call. All of this
 * shares one map of records in a lazily created manager. Records are not erased after an answer,
 * so an id can still be looked up until the manager is released.
 */
#include "framework/net/VokDownloadManager.h"

#include <jni.h>

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/String.h"
#include "engine/jni/JniBoundary.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/net/VokDownloadJni.h"
#include "framework/util/VokCommonUtil.h"

namespace {

VokDownloadManager* sharedManager = nullptr;

const char* const kErrorTitle = "ダウンロード処理エラー";
const char* const kAbortedMessage = "ダウンロード処理を中止しました。";
const char* const kOfflineMessage =
    "ネットワークに接続されていません。接続をご確認のうえ再度お試しください。";

}  // namespace

VokDownloadManager* VokDownloadManager::sharedEngine() {
    if (!sharedManager) {
        sharedManager = new VokDownloadManager();
        sharedManager->init();
    }
    return sharedManager;
}

void VokDownloadManager::end() {
    VokDownloadManager* manager = sharedManager;
    if (!manager) return;
    // Cleared before the teardown, so a sharedEngine call made during it would create a new
    // manager instead of returning this one.
    sharedManager = nullptr;
    // Running actions hold the node; they go first.
    manager->stopPolling();
    // Balances the onEnter that download makes by hand when it starts the first poll.
    if (manager->isRunning()) manager->onExit();
    manager->release();
}

VokDownloadManager::~VokDownloadManager() {
    if (pollingIds_) pollingIds_->release();
    if (sharedManager == this) sharedManager = nullptr;
}

void VokDownloadManager::download(VokDownloadCallbackBean& bean) {
    if (bean.downloadId.empty())
        bean.downloadId = VokLib::VokDeviceBridgeEngine::sharedEngine()->getUUID();
    if (bean.savePath.empty()) bean.savePath = VokCommonUtil::getDownloadCacheFileName();
    // Stored before the transfer starts, so an answer finds its record. Reusing an id replaces the
    // earlier record.
    downloads_[bean.downloadId] = bean;
    if (bean.errorListener) downloadJNI(bean);
    if (bean.progressListener) {
        // Not in any scene: entering the stage by hand lets its actions run.
        if (!isRunning()) onEnter();
        stage::String* id = stage::String::create(bean.downloadId);
        if (!pollingIds_) {
            pollingIds_ = stage::Array::create();
            pollingIds_->retain();
        }
        // The action carries the id as a bare void pointer, so this array's reference keeps the
        // string alive between polls.
        pollingIds_->addObject(id);
        // The delay comes first in the sequence: the first report arrives about 0.1 s after the
        // start, the second about 0.2 s.
        runAction(stage::RepeatForever::create(stage::Sequence::create(
            {stage::DelayTime::create(0.1f),
             stage::CallFuncND::create(this, STAGE_CALLFUNCND(VokDownloadManager::executeProgress),
                                       id)})));
    }
}

void VokDownloadManager::callbackErrorMessage(int code, const VokDownloadCallbackBean& bean) {
    std::string title, message;
    if (code == 3000) {
        title = kErrorTitle;
        message = kAbortedMessage;
    } else if (code == 3001) {
        title = kErrorTitle;
        message = kOfflineMessage;
    }
    if (bean.target && bean.errorListener) (bean.target->*bean.errorListener)(title, message, code);
}

void VokDownloadManager::executeProgress(stage::Node*, void* data) {
    auto* idObject = static_cast<stage::String*>(data);
    if (!idObject) return;
    const std::string id = idObject->getString();
    auto entry = downloads_.find(id);
    if (entry == downloads_.end()) return;
    const float current = getCurrentByteJNI(id);
    const float total = getTotalByteJNI(id);
    // A copy: the listener may start another download, which changes the map.
    const VokDownloadCallbackBean bean = entry->second;
    if (bean.target && bean.progressListener) (bean.target->*bean.progressListener)(current, total);
}

void VokDownloadManager::executeDownloadCompleted(const std::string& id) {
    // Stopped before the listener runs: if the listener starts another download, the poll created
    // for it survives.
    stopPolling();
    // An id without a record gets an empty one here, whose null target means that nobody is
    // called.
    const VokDownloadCallbackBean bean = downloads_[id];
    if (bean.target && bean.completeListener) (bean.target->*bean.completeListener)(bean.savePath);
}

void VokDownloadManager::executeDownloadError(const std::string& id) {
    stopPolling();
    const VokDownloadCallbackBean bean = downloads_[id];
    callbackErrorMessage(3000, bean);
}

void VokDownloadManager::forgetTarget(stage::Ref* target) {
    // Reads the pointer directly, so a target being destroyed does not create a manager just to be
    // forgotten.
    if (!sharedManager || !target) return;
    for (auto& [id, bean] : sharedManager->downloads_) {
        if (bean.target == target) bean.target = nullptr;
    }
}

// The pointer leads into the map: storing other downloads leaves it valid, but a new download
// under the same id changes what it shows.
const VokDownloadCallbackBean* VokDownloadManager::findDownload(const std::string& id) const {
    auto entry = downloads_.find(id);
    return entry == downloads_.end() ? nullptr : &entry->second;
}

void VokDownloadManager::stopPolling() {
    // Actions go before the ids, because they still point at the strings the array holds.
    stopAllActions();
    if (pollingIds_) pollingIds_->removeAllObjects();
}

namespace {

// The id as modified UTF-8, for the length of the call.
std::string readId(JNIEnv* env, jstring id) {
    if (!env || !id) return std::string();
    const char* chars = env->GetStringUTFChars(id, nullptr);
    // Null means the JVM could not provide the characters; there is then nothing to release.
    if (!chars) return std::string();
    std::string text(chars);
    env->ReleaseStringUTFChars(id, chars);
    return text;
}

}  // namespace

extern "C" {

// The JVM finds this function by its name, which spells out the Java package, class and method, so
// both sides must be renamed together.
JNIEXPORT void JNICALL Java_app_kiro_lib_devicebridge_http_DownloadBridge_returnCompletedCpp(
    JNIEnv* env, jclass, jstring id) {
    stage::jniBoundary(
        [&] { VokDownloadManager::sharedEngine()->executeDownloadCompleted(readId(env, id)); });
}

JNIEXPORT void JNICALL
Java_app_kiro_lib_devicebridge_http_DownloadBridge_returnErrorCpp(JNIEnv* env, jclass, jstring id) {
    stage::jniBoundary(
        [&] { VokDownloadManager::sharedEngine()->executeDownloadError(readId(env, id)); });
}

}  // extern "C"
