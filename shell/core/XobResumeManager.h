#pragma once

#include "engine/base/Ref.h"

namespace stage {
class Array;
}
class XobResumeFunc;

// Registry of call-backs run when the app goes to the background (pause) and comes
// back (resume), in registration order. GL thread only.
class XobResumeManager : public stage::Ref {
  public:
    // The singleton, created on first call.
    static XobResumeManager* instance();
    // Destroys the singleton if it exists.
    static void purgeInstance();

    // Registers the record (once more if it is already registered); null is ignored.
    void addFunc(XobResumeFunc* func);
    // Removes every registration of the record.
    void removeFunc(XobResumeFunc* func);
    void pause();
    void resume();

    // Number of registrations (a record added twice counts twice).
    unsigned count() const;

  private:
    XobResumeManager();
    ~XobResumeManager() override;

    stage::Array* funcs_;

    static XobResumeManager* instance_;
};
