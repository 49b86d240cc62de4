#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kiro::launcher {

// The first half of the host's surface, started on a thread of its own while the JVM
// starts: loads libkiro.so (the JVM's System.load later finds it loaded and runs its
// JNI_OnLoad as before) and starts SDL's video and the GL driver through the library's
// kiro_start_video_early. The window and its context are still made by the host, on its
// GL thread. Whatever fails here is left to the host's own start, which reports it.
class EarlyVideo {
  public:
    // windowSystems: "x11" or "wayland" for a window (empty: none to try), ignored headless.
    EarlyVideo(std::string library, bool headless, std::string windowSystems);
    ~EarlyVideo();
    EarlyVideo(const EarlyVideo&) = delete;
    EarlyVideo& operator=(const EarlyVideo&) = delete;

    // Starts the thread. The launcher's main thread, once.
    void start();
    // Blocks until the thread is done, so that nothing else calls into SDL meanwhile. A
    // window system that takes the connection but never answers holds SDL for good: after
    // giveUpSeconds of waiting for it this returns false (the thread is left stuck); zero
    // waits without a limit (headless, where nobody outside can hold it up).
    // Any one thread at a time; true at once when the thread never started or is done.
    bool waitUntilDone(int giveUpSeconds);

  private:
    enum class Step { LoadingLibrary, StartingVideo, Done };
    void run();
    void advance(Step step);

    std::string library_;
    bool headless_;
    std::string windowSystems_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Step step_ = Step::LoadingLibrary;
    std::thread thread_;
};

}  // namespace kiro::launcher
