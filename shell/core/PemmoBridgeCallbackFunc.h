#pragma once

#include "engine/base/Ref.h"

// One-shot call-back that the hosting app completes through main.returnCpp: a target (not
// owned), its operation taking one object, and the argument, which becomes the host's
// result (an engine Integer) when the call-back runs. The record keeps its argument alive.
// GL thread, or the host's thread that calls returnCpp.
class PemmoBridgeCallbackFunc : public stage::Ref {
  public:
    PemmoBridgeCallbackFunc(stage::Ref* target, stage::SEL_CallFuncO selector,
                            stage::Ref* argument);
    ~PemmoBridgeCallbackFunc() override;
    // A new autoreleased record.
    static PemmoBridgeCallbackFunc* create(stage::Ref* target, stage::SEL_CallFuncO selector,
                                           stage::Ref* argument);

    // Stores the argument (retained) in place of the previous one.
    void setArgument(stage::Ref* argument);
    // Calls the target's operation with the argument; without target or operation nothing.
    void call();

    stage::Ref* getTarget() const { return target_; }
    stage::Ref* getArgument() const { return argument_; }

  private:
    stage::Ref* target_;
    stage::SEL_CallFuncO selector_;
    stage::Ref* argument_;
};
