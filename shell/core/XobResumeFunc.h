#pragma once

#include "engine/base/Ref.h"

// One registration of the resume registry: a target (not owned) with the operations
// to call when the app goes to the background and comes back, and their arguments
// (not owned either).
class XobResumeFunc : public stage::Ref {
  public:
    XobResumeFunc(stage::Ref* target, stage::SEL_CallFuncO pauseSelector,
                  stage::SEL_CallFuncO resumeSelector, stage::Ref* pauseArgument,
                  stage::Ref* resumeArgument);
    // A new autoreleased record.
    static XobResumeFunc* create(stage::Ref* target, stage::SEL_CallFuncO pauseSelector,
                                 stage::SEL_CallFuncO resumeSelector, stage::Ref* pauseArgument,
                                 stage::Ref* resumeArgument);

    // Calls the target's pause (resume) operation with its argument; a record without
    // a target or operation does nothing.
    void pause();
    void resume();

    stage::Ref* getTarget() const { return target_; }

  private:
    stage::Ref* target_;
    stage::SEL_CallFuncO pauseSelector_;
    stage::SEL_CallFuncO resumeSelector_;
    stage::Ref* pauseArgument_;
    stage::Ref* resumeArgument_;
};
