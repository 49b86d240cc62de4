#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace stage {

// Named notifications to observers (targets are not retained: remove them before they
// die). Adding or removing observers while a notification is posted is safe; a removed
// observer is not called any more. GL thread only.
class NotificationCenter {
  public:
    static NotificationCenter* getInstance();
    static void destroyInstance();

    // Calls target->selector(object) for posts of name. A non-null object filters:
    // only posts with that object or without one reach it. Adding the same target and
    // name twice keeps the first.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* object);
    void removeObserver(Ref* target, const std::string& name);
    // Removes every observer of target; returns how many.
    int removeAllObservers(Ref* target);
    // Posts without an object (observers get their own object, or null).
    void postNotification(const std::string& name);
    // Posts with an object, which observers receive.
    void postNotification(const std::string& name, Ref* object);
    size_t observerCount() const;

  private:
    struct Observer {
        Ref* target;
        SEL_CallFuncO selector;
        std::string name;
        Ref* object;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace stage
