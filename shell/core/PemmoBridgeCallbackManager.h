#pragma once

#include "engine/base/Ref.h"

namespace stage {
class Array;
}
class PemmoBridgeCallbackFunc;

// The call-backs waiting for the hosting app's replies, oldest first. Each reply
// (main.returnCpp) completes exactly one of them, in registration order. No lock: the
// host calls returnCpp on the thread that runs the game (GL thread).
class PemmoBridgeCallbackManager : public stage::Ref {
  public:
    // The singleton, created on first call.
    static PemmoBridgeCallbackManager* instance();
    // Destroys the singleton if it exists.
    static void purgeInstance();

    // Appends the record (once more if it is already there); null is ignored.
    void addFunc(PemmoBridgeCallbackFunc* func);
    // Removes every registration of the record.
    void removeFunc(PemmoBridgeCallbackFunc* func);
    // Completes the oldest pending call-back with an Integer holding result; nothing
    // happens when none is pending. The record leaves the list before it runs, so a
    // call-back may add or remove records.
    void executeFunc(int result);

    // Number of pending registrations.
    unsigned count() const;

  private:
    PemmoBridgeCallbackManager();
    ~PemmoBridgeCallbackManager() override;

    stage::Array* funcs_;

    static PemmoBridgeCallbackManager* instance_;
};
