#include "framework/net/VokXMLLoader.h"

#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "framework/net/VokWorkerQueue.h"

namespace VokLib {

namespace {

// The one worker shared by every asynchronous load. It is stopped and joined when the
// library is unloaded or the process exits, so nothing of it outlives the program.
VokWorkerQueue& worker() {
    static VokWorkerQueue shared;
    return shared;
}

}  // namespace

VokXMLLoader::VokXMLLoader() {
    // The document says its own encoding; expat reads UTF-8, UTF-16, ISO-8859-1 and US-ASCII
    // and hands every text on as UTF-8.
    parser_.init(nullptr);
}

VokXMLLoader::~VokXMLLoader() = default;

void VokXMLLoader::xmlload(const std::string& path) {
    path_ = path;
    innerxmlload();
    innerxmlloaded();
}

void VokXMLLoader::xmlload(const char* data, unsigned length) {
    if (!target_) return;
    parser_.setDelegator(this);
    result_ = parser_.parse(data, length);
    innerxmlloaded();
}

void VokXMLLoader::xmlloadAsync(const std::string& path) {
    path_ = path;
    const bool started = lazyInitThreadSemphore();
    scheduler_ = stage::Director::getInstance()->getScheduler();
    scheduler_->scheduleSelector(STAGE_SCHEDULE(VokXMLLoader::mainCallback), this, 0, true);
    if (!started) {
        // No worker: the load fails, reported on the next frame like any other.
        result_ = false;
        scheduler_->resumeTarget(this);
        return;
    }
    // Retained by the queue until the GL thread has it back; the element handlers run on
    // the worker, with no lock held. A handler that throws fails the load.
    worker().enqueue(this, [this] {
        try {
            innerxmlload();
        } catch (...) {
            result_ = false;
        }
        mainCallbackReady();
    });
}

size_t VokXMLLoader::pendingCount() {
    return worker().pendingCount();
}

void VokXMLLoader::mainCallbackReady() {
    scheduler_->resumeTarget(this);
}

void VokXMLLoader::innerxmlload() {
    path_ = stage::FileUtils::getInstance()->fullPathForFilename(path_);
    if (!target_) return;
    parser_.setDelegator(this);
    result_ = parser_.parse(path_);
}

void VokXMLLoader::innerxmlloaded() {
    if (!target_) return;
    if (result_) {
        if (completeListener_) (target_->*completeListener_)(this);
    } else {
        if (errorListener_) (target_->*errorListener_)(this);
    }
}

void VokXMLLoader::xmlloadAsyncCallback(stage::Node*, void*) {
    innerxmlload();
}

void VokXMLLoader::mainCallback(float) {
    // The scheduler keeps this loader alive until the current tick is over.
    scheduler_->unscheduleSelector(STAGE_SCHEDULE(VokXMLLoader::mainCallback), this);
    innerxmlloaded();
}

bool VokXMLLoader::lazyInitThreadSemphore() {
    return worker().start();
}

void VokXMLLoader::callHandler(stage::SEL_CallFuncND handler, elementvalue& value) {
    if (target_ && handler) (target_->*handler)(this, &value);
}

void VokXMLLoader::startElement(void* ctx, const char* name, const char** atts) {
    elementvalue& value = record_;
    value.context = ctx;
    value.name.assign(name ? name : "");
    // Kept strings are reassigned in place: their buffers are reused from tag to tag.
    size_t count = 0;
    for (const char** a = atts; a && a[0]; a += 2) count += 2;
    value.attributes.resize(count);
    for (size_t i = 0; i < count; i += 2) {
        value.attributes[i].assign(atts[i]);
        value.attributes[i + 1].assign(atts[i + 1] ? atts[i + 1] : "");
    }
    value.length = 0;
    callHandler(startElementHandler_, value);
}

void VokXMLLoader::endElement(void* ctx, const char* name) {
    elementvalue& value = record_;
    value.context = ctx;
    value.name.assign(name ? name : "");
    value.attributes.clear();
    value.length = 0;
    callHandler(endElementHandler_, value);
}

void VokXMLLoader::textHandler(void* ctx, const char* s, int len) {
    elementvalue& value = record_;
    value.context = ctx;
    if (s && len > 0)
        value.name.assign(s, static_cast<size_t>(len));
    else
        value.name.clear();
    value.attributes.clear();
    value.length = len;
    callHandler(textHandler_, value);
}

}  // namespace VokLib
