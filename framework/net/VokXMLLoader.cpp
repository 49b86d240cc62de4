#include "framework/net/VokXMLLoader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"

namespace VokLib {

namespace {

// The one worker shared by every asynchronous load. It is stopped and joined when the
// library is unloaded or the process exits, so nothing of it outlives the program.
class XMLWorker {
  public:
    ~XMLWorker() { stop(); }

    // Starts the thread once; false when it cannot be started.
    bool start() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (thread_.joinable()) return true;
        quit_ = false;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    // Takes a reference to the loader until the worker is done with it.
    void enqueue(VokXMLLoader* loader) {
        loader->retain();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(loader);
            ++queued_;
        }
        wake_.notify_one();
    }

  private:
    void run() {
        for (;;) {
            VokXMLLoader* loader = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
                if (quit_) return;
                loader = queue_.front();
                queue_.pop_front();
            }
            // Handlers run here, with no lock held.
            loader->innerxmlload();
            loader->mainCallbackReady();
            loader->release();
        }
    }

    void stop() {
        std::deque<VokXMLLoader*> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
            dropped.swap(queue_);
            queued_ -= dropped.size();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        for (VokXMLLoader* loader : dropped) loader->release();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<VokXMLLoader*> queue_;
    std::thread thread_;
    bool quit_ = false;
    size_t queued_ = 0;
};

XMLWorker& worker() {
    static XMLWorker shared;
    return shared;
}

}  // namespace

VokXMLLoader::VokXMLLoader() {
    parser_.init("UTF-8");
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
    worker().enqueue(this);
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
