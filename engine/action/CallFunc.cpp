/*
 * Instant actions that turn an update into a call of a member function on a retained object. Each
 * create stores the object through setSelectorTarget and the function in its own class's
 * selector_, so each subclass overrides update to read its own pointer and pass its own arguments.
 * A null object or function makes the update do nothing.
 */
#include "engine/action/CallFunc.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace stage {

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* action = new CallFunc();
    action->setSelectorTarget(target);
    action->selector_ = selector;
    action->autorelease();
    return action;
}

CallFunc::~CallFunc() {
    STAGE_SAFE_RELEASE(selectorTarget_);
}

void CallFunc::setSelectorTarget(Ref* target) {
    // Retaining first keeps the object alive when the same one is set again and this action holds
    // its last reference.
    STAGE_SAFE_RETAIN(target);
    STAGE_SAFE_RELEASE(selectorTarget_);
    selectorTarget_ = target;
}

void CallFunc::update(float) {
    if (!selectorTarget_ || !selector_) return;
    // The call may stop this action (and drop the manager's reference to it).
    RefPtr<Ref> keepAlive(this);
    (selectorTarget_->*selector_)();
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* action = new CallFuncN();
    action->setSelectorTarget(target);
    // This is CallFuncN's own selector_. The private one in CallFunc stays null, so the inherited
    // update would call nothing.
    action->selector_ = selector;
    action->autorelease();
    return action;
}

void CallFuncN::update(float) {
    if (!selectorTarget() || !selector_) return;
    RefPtr<Ref> keepAlive(this);
    (selectorTarget()->*selector_)(getTarget());
}

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    auto* action = new CallFuncND();
    action->setSelectorTarget(target);
    action->selector_ = selector;
    // Kept as a bare pointer, so the caller must keep data valid for as long as the action can
    // run.
    action->data_ = data;
    action->autorelease();
    return action;
}

void CallFuncND::update(float) {
    if (!selectorTarget() || !selector_) return;
    RefPtr<Ref> keepAlive(this);
    (selectorTarget()->*selector_)(getTarget(), data_);
}

CallFuncO* CallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object) {
    auto* action = new CallFuncO();
    action->setSelectorTarget(target);
    action->selector_ = selector;
    STAGE_SAFE_RETAIN(object);
    action->object_ = object;
    action->autorelease();
    return action;
}

CallFuncO::~CallFuncO() {
    STAGE_SAFE_RELEASE(object_);
}

void CallFuncO::update(float) {
    if (!selectorTarget() || !selector_) return;
    // This also keeps object_ retained until the call returns, since the destructor is what
    // releases it.
    RefPtr<Ref> keepAlive(this);
    (selectorTarget()->*selector_)(object_);
}

}  // namespace stage
