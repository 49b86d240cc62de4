#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace stage {

// Runs its actions one after another. Time is handed on exactly: the part of a
// frame left over when one action ends goes to the next, and an action that
// starts at t seconds into the sequence ends in the frame whose clock reaches
// t + its duration, however long the chain. GL thread only.
class Sequence : public ActionInterval {
  public:
    // Null entries are skipped; an empty list gives an empty (instant) sequence.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    void applyTime(double elapsed) override;

  private:
    Sequence() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_;  // start of each action, seconds into the sequence
    size_t current_ = 0;          // first action not yet finished
    bool currentStarted_ = false;
};

}  // namespace stage
