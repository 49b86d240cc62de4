#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace stage {

// Runs its actions at the same time; lasts as long as the longest. GL thread only.
class Spawn : public ActionInterval {
  public:
    // Null entries are skipped.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    void applyTime(double elapsed) override;

  private:
    Spawn() = default;
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

}  // namespace stage
