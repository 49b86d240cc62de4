/*
 * Delivers named notifications synchronously to registered targets. Entries are shared pointers,
 * so a post can copy the matching ones and still read their removed flag after they have been
 * erased from the list. Registration takes no reference on the target, so a target must be removed
 * before it is destroyed.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace stage {

namespace {
NotificationCenter* s_instance = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!s_instance) s_instance = new NotificationCenter();
    return s_instance;
}

void NotificationCenter::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    if (!target || !selector) return;
    for (const auto& observer : observers_) {
        // One entry per target and name: selector and object are not compared, so a second add
        // with another selector changes nothing.
        if (observer->target == target && observer->name == name) return;
    }
    observers_.push_back(std::make_shared<Observer>(Observer{target, selector, name, object}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            (*it)->removed = true;
            // Erasing invalidates the iterator, hence the immediate return; addObserver admits no
            // second match.
            observers_.erase(it);
            return;
        }
    }
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int removed = 0;
    for (auto& observer : observers_) {
        if (observer->target == target) {
            // The flag is for a post in progress, whose snapshot still holds the entry after the
            // erase below.
            observer->removed = true;
            ++removed;
        }
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const std::shared_ptr<Observer>& o) { return o->removed; }),
                     observers_.end());
    return removed;
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Observers may add or remove observers (themselves included) while being called:
    // walk a snapshot and skip any that were removed meanwhile.
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& observer : observers_) {
        if (observer->name != name) continue;
        // A null object on either side matches; only two different non-null objects rule each
        // other out.
        if (object && observer->object && observer->object != object) continue;
        snapshot.push_back(observer);
    }
    // Observers added during this loop are not in the snapshot and are first called by a later
    // post.
    for (const auto& observer : snapshot) {
        if (observer->removed) continue;
        (observer->target->*observer->selector)(object ? object : observer->object);
    }
}

size_t NotificationCenter::observerCount() const {
    return observers_.size();
}

}  // namespace stage
