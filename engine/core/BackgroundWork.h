#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace stage {

// The one list of the services that work off the GL thread (HTTP clients, loaders,
// decoders). Each registers what it has pending and, when its answers wait for someone to
// hand them over, how to hand them to the app on the GL thread. Whoever must wait for
// background work (the headless runner, a host, a test) asks here alone, so a new service
// is waited for without a change anywhere else.
//
//   registration_ = BackgroundWork::add({[this] { return pendingCount(); },
//                                        [this] { deliverResponses(); }});
class BackgroundWork {
  public:
    // One service on the list (defined where the list is kept).
    struct Entry;

    struct Service {
        // Work started and not yet handed to the app: queued, running, or finished and
        // waiting for deliver (or for the next frame). Called on any thread; it may take
        // the service's own lock, but must not wait for the GL thread.
        std::function<size_t()> pending;
        // Hands the finished answers to the app now (their call-backs run inside it and
        // may start more work). GL thread. Empty when the answers reach the app by
        // themselves at the start of the next frame (a resumed schedule, a function
        // queued on the main scheduler).
        std::function<void()> deliver;
    };

    // A service's place on the list; the service is on it as long as this lives. Once
    // remove() or the destructor has returned, neither of its functions runs any more,
    // nor is one still running on another thread. Not under a lock that pending() takes.
    class Registration {
      public:
        Registration() = default;
        ~Registration() { remove(); }
        Registration(Registration&& other) noexcept = default;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

        // Takes the service off the list (once; later calls do nothing). Any thread; a
        // service with deliver leaves on the GL thread.
        void remove();

      private:
        friend class BackgroundWork;
        explicit Registration(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        std::shared_ptr<Entry> entry_;
    };

    // Puts a service on the list, after those already there. Any thread.
    [[nodiscard]] static Registration add(Service service);
    // The sum of every registered service's pending work; 0 means all background work
    // started so far has reached the app or will at the start of the next frame. Any
    // thread.
    static size_t pendingCount();
    // Hands every registered service's finished answers to the app (deliver of those that
    // have work pending, in the order they registered), then returns pendingCount(). GL
    // thread.
    static size_t deliverFinished();
};

}  // namespace stage
