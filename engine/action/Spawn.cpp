/*
 * Drives a list of actions side by side on one clock. startWithTarget starts them together and
 * clears finished_; applyTime then gives each unfinished action the same elapsed time and stops it
 * once its own duration is reached.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

namespace stage {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        spawn->actions_.push_back(action);
        longest = std::max(longest, action->getDuration());
    }
    spawn->initWithDuration(longest);
    spawn->autorelease();
    return spawn;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // Actions that reached their end were stopped in applyTime. Marking the others as well
        // keeps a second stop() from stopping them twice.
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    applyTime(static_cast<double>(t) * getDuration());
}

void Spawn::applyTime(double elapsed) {
    bool spawnDone = elapsed >= getDuration() - kTimeEpsilon;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        double end = action->getDuration();
        // With durations 1 and 3 and elapsed 2, the first is advanced to 1 and stopped while the
        // second is advanced to 2. spawnDone ends whatever is left along with the spawn.
        bool done = spawnDone || elapsed >= end - kTimeEpsilon;
        action->advanceTo(done ? end : elapsed);
        // stop() has then stopped and marked the actions, so the rest must not be advanced.
        if (!getTarget()) return;  // a call-back stopped the spawn
        if (done) {
            finished_[i] = true;
            action->stop();
        }
    }
}

}  // namespace stage
