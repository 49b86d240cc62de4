#pragma once

#include "engine/base/Ref.h"

namespace stage {

class Node;

// Base of everything a node can run. The action manager calls startWithTarget,
// then step(dt) every tick until isDone(), then stop(). GL thread only.
class Action : public Ref {
  public:
    // Tag for every action without one.
    static constexpr int kInvalidTag = -1;

    ~Action() override;

    // Binds the action to the node and resets its progress.
    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is removed; unbinds the target.
    virtual void stop();
    // Advances by dt seconds of game time.
    virtual void step(float dt);
    // Applies progress t (0 at the start, 1 at the end).
    virtual void update(float t);
    virtual bool isDone() const;

    // The node running the action (null before start and after stop).
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Action() = default;

  private:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

}  // namespace stage
