#include "shell/core/XobResumeManager.h"

#include <vector>

#include "engine/base/Array.h"
#include "shell/core/XobResumeFunc.h"

XobResumeManager* XobResumeManager::instance_ = nullptr;

XobResumeManager* XobResumeManager::instance() {
    if (!instance_) instance_ = new XobResumeManager();
    return instance_;
}

void XobResumeManager::purgeInstance() {
    STAGE_SAFE_RELEASE_NULL(instance_);
}

XobResumeManager::XobResumeManager() : funcs_(stage::Array::create()) {
    funcs_->retain();
}

XobResumeManager::~XobResumeManager() {
    // Give back the extra reference addFunc took for every registration.
    std::vector<stage::Ref*> registered(funcs_->begin(), funcs_->end());
    funcs_->removeAllObjects();
    funcs_->release();
    for (stage::Ref* func : registered) func->release();
}

void XobResumeManager::addFunc(XobResumeFunc* func) {
    if (!func) return;
    func->retain();
    funcs_->addObject(func);
}

void XobResumeManager::removeFunc(XobResumeFunc* func) {
    if (!func) return;
    unsigned removed = 0;
    for (stage::Ref* registered : *funcs_) {
        if (registered == func) ++removed;
    }
    if (removed == 0) return;
    // Keep the record alive until both references of every registration are gone.
    func->retain();
    funcs_->removeAllOccurrencesOf(func);
    for (unsigned i = 0; i < removed; ++i) func->release();
    func->release();
}

namespace {

// A call-back may add or remove registrations while the registry runs; work on a
// retained snapshot so the loop never reads a changed or freed array. The snapshot
// keeps the records alive but not their targets: a call-back that destroys another
// registered object (which unregisters itself) leaves a record whose target is gone,
// so a record no longer registered when its turn comes is skipped.
template <typename Call>
void forEachRegistration(stage::Array* funcs, Call call) {
    std::vector<stage::Ref*> snapshot(funcs->begin(), funcs->end());
    for (stage::Ref* func : snapshot) func->retain();
    for (stage::Ref* func : snapshot) {
        if (funcs->containsObject(func)) call(static_cast<XobResumeFunc*>(func));
    }
    for (stage::Ref* func : snapshot) func->release();
}

}  // namespace

void XobResumeManager::pause() {
    forEachRegistration(funcs_, [](XobResumeFunc* func) { func->pause(); });
}

void XobResumeManager::resume() {
    forEachRegistration(funcs_, [](XobResumeFunc* func) { func->resume(); });
}

unsigned XobResumeManager::count() const {
    return static_cast<unsigned>(funcs_->count());
}
