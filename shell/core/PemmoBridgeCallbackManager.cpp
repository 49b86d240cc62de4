#include "shell/core/PemmoBridgeCallbackManager.h"

#include <jni.h>

#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/jni/JniBoundary.h"
#include "shell/core/PemmoBridgeCallbackFunc.h"

PemmoBridgeCallbackManager* PemmoBridgeCallbackManager::instance_ = nullptr;

PemmoBridgeCallbackManager* PemmoBridgeCallbackManager::instance() {
    if (!instance_) instance_ = new PemmoBridgeCallbackManager();
    return instance_;
}

void PemmoBridgeCallbackManager::purgeInstance() {
    if (instance_) instance_->release();
    instance_ = nullptr;
}

PemmoBridgeCallbackManager::PemmoBridgeCallbackManager() : funcs_(stage::Array::create()) {
    funcs_->retain();
}

PemmoBridgeCallbackManager::~PemmoBridgeCallbackManager() {
    funcs_->release();
}

void PemmoBridgeCallbackManager::addFunc(PemmoBridgeCallbackFunc* func) {
    if (func) funcs_->addObject(func);
}

void PemmoBridgeCallbackManager::removeFunc(PemmoBridgeCallbackFunc* func) {
    if (func) funcs_->removeAllOccurrencesOf(func);
}

void PemmoBridgeCallbackManager::executeFunc(int result) {
    if (funcs_->count() == 0) return;
    // Out of the list first: the call-back may change the list, and a later removal of
    // "the head" would then drop another record.
    auto* head = funcs_->at<PemmoBridgeCallbackFunc>(0);
    head->retain();
    funcs_->removeObjectAtIndex(0);
    // The manager itself may be purged by the call-back; it is not touched afterwards.
    head->setArgument(stage::Integer::create(result));
    head->call();
    head->release();
}

unsigned PemmoBridgeCallbackManager::count() const {
    return static_cast<unsigned>(funcs_->count());
}

// The hosting app's reply, on the thread from which the host calls (no hand-off).
extern "C" JNIEXPORT void JNICALL Java_kirohost_main_returnCpp(JNIEnv*, jclass, jint value) {
    stage::jniBoundary([&] { PemmoBridgeCallbackManager::instance()->executeFunc(value); });
}
