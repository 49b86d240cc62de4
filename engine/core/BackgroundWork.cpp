#include "engine/core/BackgroundWork.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/GLThread.h"

namespace stage {

// One service on the list. Its functions are called under its own lock, which is
// recursive because a deliver's call-backs may take the service off the list.
struct BackgroundWork::Entry {
    std::recursive_mutex mutex;
    bool active = true;  // guarded by mutex
    Service service;
};

namespace {

using Entry = BackgroundWork::Entry;

struct Services {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;  // guarded by mutex
};

// Never destroyed: services that live until the process ends leave it during exit.
Services& services() {
    static auto* list = new Services();
    return *list;
}

// The entries now on the list; their functions are called without the list's lock, so
// that they may add or remove services.
std::vector<std::shared_ptr<Entry>> snapshot() {
    Services& list = services();
    std::lock_guard<std::mutex> lock(list.mutex);
    return list.entries;
}

size_t pendingOf(Entry& entry) {
    std::lock_guard<std::recursive_mutex> lock(entry.mutex);
    return entry.active && entry.service.pending ? entry.service.pending() : 0;
}

}  // namespace

BackgroundWork::Registration& BackgroundWork::Registration::operator=(
    Registration&& other) noexcept {
    if (this != &other) {
        remove();
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void BackgroundWork::Registration::remove() {
    std::shared_ptr<Entry> entry = std::move(entry_);
    if (!entry) return;
    {
        Services& list = services();
        std::lock_guard<std::mutex> lock(list.mutex);
        for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
            if (*it == entry) {
                list.entries.erase(it);
                break;
            }
        }
    }
    // Waits for a call of its functions running on another thread.
    std::lock_guard<std::recursive_mutex> lock(entry->mutex);
    entry->active = false;
}

BackgroundWork::Registration BackgroundWork::add(Service service) {
    auto entry = std::make_shared<Entry>();
    entry->service = std::move(service);
    Services& list = services();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.entries.push_back(entry);
    return Registration(std::move(entry));
}

size_t BackgroundWork::pendingCount() {
    size_t total = 0;
    for (const auto& entry : snapshot()) total += pendingOf(*entry);
    return total;
}

size_t BackgroundWork::deliverFinished() {
    STAGE_ASSERT_GL_THREAD();
    for (const auto& entry : snapshot()) {
        std::lock_guard<std::recursive_mutex> lock(entry->mutex);
        if (entry->active && entry->service.deliver && pendingOf(*entry) > 0)
            entry->service.deliver();
    }
    return pendingCount();
}

}  // namespace stage
