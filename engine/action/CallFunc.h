#pragma once

#include "engine/action/ActionInstant.h"

namespace stage {

// Instant actions that call a member function of a target. The target (and the
// object of CallFuncO) is retained until the action goes away, so the call never
// reaches a deleted object. GL thread only.

// Calls target->selector().
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    ~CallFunc() override;
    void update(float t) override;

  protected:
    CallFunc() = default;
    // Retains the new target and releases the old one.
    void setSelectorTarget(Ref* target);
    Ref* selectorTarget() const { return selectorTarget_; }

  private:
    Ref* selectorTarget_ = nullptr;
    SEL_CallFunc selector_ = nullptr;
};

// Calls target->selector(node running the action).
class CallFuncN : public CallFunc {
  public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    void update(float t) override;

  private:
    SEL_CallFuncN selector_ = nullptr;
};

// Calls target->selector(node running the action, data); data is not owned.
class CallFuncND : public CallFunc {
  public:
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    void update(float t) override;

  private:
    SEL_CallFuncND selector_ = nullptr;
    void* data_ = nullptr;
};

// Calls target->selector(object); retains object.
class CallFuncO : public CallFunc {
  public:
    static CallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    ~CallFuncO() override;
    void update(float t) override;

  private:
    SEL_CallFuncO selector_ = nullptr;
    Ref* object_ = nullptr;
};

}  // namespace stage
