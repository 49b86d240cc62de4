/*
 * Sets the node's opacity in proportion to progress, whatever opacity it had before.
 */
#include "engine/action/FadeIn.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace stage {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

void FadeIn::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // An overshooting ease can pass t above 1, which would not fit an unsigned char. At t = 0.5,
    // 127.5 rounds to 128.
    float value = std::clamp(255.0f * t, 0.0f, 255.0f);
    target->setOpacity(static_cast<unsigned char>(std::lround(value)));
}

}  // namespace stage
