/*
 * Supplies do-nothing defaults: time and progress are ignored and isDone is true, so a bare action
 * ends after one tick.
 */
#include "engine/action/Action.h"

namespace stage {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

}  // namespace stage
