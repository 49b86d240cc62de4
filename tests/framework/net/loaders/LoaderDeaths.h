#pragma once

// Records on which thread the loaders of a test die: a loader must never be destroyed on a
// worker, whoever held its last reference.

#include <atomic>
#include <thread>
#include <utility>

namespace kirotest {

// Counts deaths, and those on another thread than the one that made the log (the GL thread
// of the test). Any thread.
class LoaderDeaths {
  public:
    void record() {
        if (std::this_thread::get_id() != glThread_) ++offGLThread_;
        ++count_;
    }
    int count() const { return count_.load(); }
    int offGLThread() const { return offGLThread_.load(); }

  private:
    const std::thread::id glThread_ = std::this_thread::get_id();
    std::atomic<int> count_{0};
    std::atomic<int> offGLThread_{0};
};

// A loader of the given class that records its death in a log.
template <class Loader>
class RecordedLoader : public Loader {
  public:
    template <class... Args>
    explicit RecordedLoader(LoaderDeaths* deaths, Args&&... args)
        : Loader(std::forward<Args>(args)...), deaths_(deaths) {}
    ~RecordedLoader() override { deaths_->record(); }

  private:
    LoaderDeaths* deaths_;
};

}  // namespace kirotest
