/*
 * Fires update(1) once per start, whether step or advanceTo comes first.
 */
#include "engine/action/ActionInstant.h"

namespace stage {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    advanceTo(0);
}

void ActionInstant::advanceTo(double) {
    if (done_) return;
    // Set before update, so a nested call cannot fire the effect again.
    done_ = true;
    update(1.0f);
}

}  // namespace stage
