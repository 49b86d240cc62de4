/*
 * Lowers the node's opacity in proportion to progress, starting from 255 whatever it had before.
 */
#include "engine/action/FadeOut.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace stage {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

void FadeOut::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // An overshooting ease may pass t = 1.1, which gives -25.5 and is clamped to 0.
    float value = std::clamp(255.0f * (1 - t), 0.0f, 255.0f);
    target->setOpacity(static_cast<unsigned char>(std::lround(value)));
}

}  // namespace stage
