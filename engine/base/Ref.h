#pragma once

#include <atomic>

namespace stage {

class Node;

// Intrusive reference-counted base of every engine object. A new object holds one
// reference for its creator; factories (create…) hand that reference to the
// autorelease pool, which the director drains at the end of every frame.
// GL thread only, except retain/release, which are atomic so that a worker may
// hold an object it was handed.
class Ref {
  public:
    virtual ~Ref();

    void retain();
    // Drops one reference and deletes the object when none remain.
    void release();
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_.load(); }

  protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

  private:
    std::atomic<unsigned> referenceCount_{1};
};

// Call-back selectors: member functions of Ref subclasses, called on a target that is
// not retained unless the owner says so.
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_Schedule = void (Ref::*)(float);
using SEL_MenuHandler = void (Ref::*)(Ref*);

}  // namespace stage

#define STAGE_CALLFUNC(m) static_cast<stage::SEL_CallFunc>(&m)
#define STAGE_CALLFUNCN(m) static_cast<stage::SEL_CallFuncN>(&m)
#define STAGE_CALLFUNCND(m) static_cast<stage::SEL_CallFuncND>(&m)
#define STAGE_CALLFUNCO(m) static_cast<stage::SEL_CallFuncO>(&m)
#define STAGE_SCHEDULE(m) static_cast<stage::SEL_Schedule>(&m)
#define STAGE_MENU(m) static_cast<stage::SEL_MenuHandler>(&m)

// Safe release helpers for members that may be null.
#define STAGE_SAFE_RELEASE(p)  \
    do {                       \
        if (p) (p)->release(); \
    } while (0)
#define STAGE_SAFE_RELEASE_NULL(p) \
    do {                           \
        if (p) {                   \
            (p)->release();        \
            (p) = nullptr;         \
        }                          \
    } while (0)
#define STAGE_SAFE_RETAIN(p)  \
    do {                      \
        if (p) (p)->retain(); \
    } while (0)
