#include "host/launcher/EarlyVideo.h"

#include <dlfcn.h>

#include <chrono>
#include <utility>

namespace kiro::launcher {

EarlyVideo::EarlyVideo(std::string library, bool headless, std::string windowSystems)
    : library_(std::move(library)), headless_(headless), windowSystems_(std::move(windowSystems)) {}

EarlyVideo::~EarlyVideo() {
    // A thread stuck in a display's connect is not waited for: the process ends around it.
    if (thread_.joinable()) thread_.detach();
}

void EarlyVideo::start() {
    thread_ = std::thread([this] { run(); });
}

void EarlyVideo::advance(Step step) {
    std::lock_guard<std::mutex> lock(mutex_);
    step_ = step;
    changed_.notify_all();
}

void EarlyVideo::run() {
    // Never closed: the JVM loads the same file and keeps it for the process.
    void* handle = dlopen(library_.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    using StartVideo = int (*)(int, const char*);
    auto startVideo =
        handle ? reinterpret_cast<StartVideo>(dlsym(handle, "kiro_start_video_early")) : nullptr;
    if (startVideo && (headless_ || !windowSystems_.empty())) {
        advance(Step::StartingVideo);
        startVideo(headless_ ? 1 : 0, windowSystems_.c_str());
    }
    advance(Step::Done);
}

bool EarlyVideo::waitUntilDone(int giveUpSeconds) {
    if (!thread_.joinable()) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    // Loading the library has no outside party to hang on; only the window system's
    // connection is given a limit, from the moment it is asked for.
    changed_.wait(lock, [this] { return step_ != Step::LoadingLibrary; });
    const auto done = [this] { return step_ == Step::Done; };
    if (giveUpSeconds <= 0)
        changed_.wait(lock, done);
    else if (!changed_.wait_for(lock, std::chrono::seconds(giveUpSeconds), done))
        return false;
    lock.unlock();
    thread_.join();
    return true;
}

}  // namespace kiro::launcher
