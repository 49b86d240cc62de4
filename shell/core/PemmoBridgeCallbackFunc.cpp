/*
 * Stores a target, a member function and one argument so that the call can be made later. The
 * argument is retained from construction to destruction; the target is only tested for null, so it
 * must still be alive when call() runs.
 */
#include "shell/core/PemmoBridgeCallbackFunc.h"

PemmoBridgeCallbackFunc::PemmoBridgeCallbackFunc(stage::Ref* target, stage::SEL_CallFuncO selector,
                                                 stage::Ref* argument)
    : target_(target), selector_(selector), argument_(argument) {
    STAGE_SAFE_RETAIN(argument_);
}

PemmoBridgeCallbackFunc::~PemmoBridgeCallbackFunc() {
    STAGE_SAFE_RELEASE(argument_);
}

PemmoBridgeCallbackFunc* PemmoBridgeCallbackFunc::create(stage::Ref* target,
                                                         stage::SEL_CallFuncO selector,
                                                         stage::Ref* argument) {
    auto* func = new PemmoBridgeCallbackFunc(target, selector, argument);
    func->autorelease();
    return func;
}

void PemmoBridgeCallbackFunc::setArgument(stage::Ref* argument) {
    if (argument == argument_) return;
    // Retain comes before release because the old argument may hold the last reference to the new
    // one.
    STAGE_SAFE_RETAIN(argument);
    STAGE_SAFE_RELEASE(argument_);
    argument_ = argument;
}

void PemmoBridgeCallbackFunc::call() {
    if (target_ && selector_) (target_->*selector_)(argument_);
}
