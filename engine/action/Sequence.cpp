#include "engine/action/Sequence.h"

namespace stage {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->initWithActions(actions);
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        actions_.push_back(action);
        starts_.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // An action cut off half-way is stopped too, so it can restore what it changed.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Driven by progress (inside an ease): map it back to time.
    applyTime(static_cast<double>(t) * getDuration());
}

void Sequence::applyTime(double elapsed) {
    bool sequenceDone = elapsed >= getDuration() - kTimeEpsilon;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        if (!currentStarted_) {
            action->startWithTarget(getTarget());
            currentStarted_ = true;
        }
        double local = elapsed - starts_[current_];
        double end = action->getDuration();
        // The last action also ends when the sequence as a whole is done, so the slack
        // of the sequence and of its parts agree.
        bool actionDone =
            local >= end - kTimeEpsilon || (sequenceDone && current_ + 1 == actions_.size());
        if (!actionDone) {
            action->advanceTo(local);
            return;
        }
        action->advanceTo(end);
        // advanceTo may have run a call-back that stopped this sequence.
        if (!getTarget()) return;
        action->stop();
        ++current_;
        currentStarted_ = false;
    }
}

}  // namespace stage
