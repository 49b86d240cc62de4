#pragma once

#include <functional>

namespace stage {

// The system back: Android's back key, Escape in a desktop window. Screens that answer it
// push a handler while they are on the stage and remove it when they leave; a press goes
// to the handler pushed last. With none, a press does nothing. GL thread only.
class BackKey {
  public:
    // Adds the owner's handler on top (replacing one the owner already has).
    static void push(const void* owner, std::function<void()> handler);
    // Removes the owner's handler wherever it is.
    static void remove(const void* owner);
    // Delivers a press to the top handler; false when there is none.
    static bool press();
};

}  // namespace stage
