#include "framework/net/VokZipLoader.h"

#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "framework/net/VokWorkerQueue.h"

namespace VokLib {

namespace {

// The one worker shared by every asynchronous extraction; stopped and joined when the
// library is unloaded or the process exits.
VokWorkerQueue& worker() {
    static VokWorkerQueue shared;
    return shared;
}

}  // namespace

VokZipLoader::VokZipLoader(stage::Ref* target) : target_(target) {
    scheduler_ = stage::Director::getInstance()->getScheduler();
    scheduler_->scheduleSelector(STAGE_SCHEDULE(VokZipLoader::mainCallback), this, 0, true);
}

VokZipLoader::~VokZipLoader() = default;

bool VokZipLoader::zipload(const std::string& zipPath, const std::string& destination) {
    zipPath_ = zipPath;
    destination_ = destination;
    result_ = innerzipload();
    innerziploaded();
    return result_;
}

int VokZipLoader::ziploadAsync(const std::string& zipPath, const std::string& destination) {
    zipPath_ = zipPath;
    destination_ = destination;
    if (!worker().start()) return -1;
    // Retained by the queue until the GL thread has it back, in case the scheduler lets go
    // of this loader meanwhile.
    worker().enqueue(this, [this] {
        try {
            innerziploadAsync();
        } catch (...) {
            result_ = false;  // out of memory: the extraction failed
        }
        mainCallbackReady();
    });
    return 0;
}

bool VokZipLoader::innerzipload() {
    return extractor_.extract(zipPath_, destination_);
}

size_t VokZipLoader::pendingCount() {
    return worker().pendingCount();
}

void VokZipLoader::innerziploadAsync() {
    result_ = innerzipload();
}

void VokZipLoader::innerziploaded() {
    if (!target_) return;
    if (result_) {
        if (completeListener_) (target_->*completeListener_)(this);
    } else {
        if (errorListener_) (target_->*errorListener_)(this);
    }
}

void VokZipLoader::mainCallback(float) {
    // The scheduler keeps this loader alive until the current tick is over.
    scheduler_->unscheduleSelector(STAGE_SCHEDULE(VokZipLoader::mainCallback), this);
    innerziploaded();
}

void VokZipLoader::mainCallbackReady() {
    scheduler_->resumeTarget(this);
}

bool VokZipLoader::mkdirs(const std::string& path) {
    return VokZipExtractor::makeFolders(path);
}

}  // namespace VokLib
