/*
 * Maps progress to a frame number counted across all loops and sets the sprite's frame when that
 * number changes. The frame to restore is held from start to stop, so an early removal restores it
 * as well.
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace stage {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* action = new Animate();
    animation->retain();
    action->animation_ = animation;
    // Covers all loops: 0.3 s of frames with 2 loops lasts 0.6 s.
    action->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    action->autorelease();
    return action;
}

Animate::~Animate() {
    STAGE_SAFE_RELEASE(animation_);
    STAGE_SAFE_RELEASE(originalFrame_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    STAGE_SAFE_RELEASE_NULL(originalFrame_);
    // Matches no real index, so the first update sets a frame even when it is frame 0.
    shownIndex_ = -1;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        if (animation_->getRestoreOriginalFrame()) {
            originalFrame_ = sprite->displayFrame();
            STAGE_SAFE_RETAIN(originalFrame_);
        }
    }
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    // Has to come before the base stop, which clears the target.
    if (sprite && originalFrame_ && animation_->getRestoreOriginalFrame())
        sprite->setDisplayFrame(originalFrame_);
    STAGE_SAFE_RELEASE_NULL(originalFrame_);
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const long perLoop = static_cast<long>(frames.size());
    const long total = perLoop * static_cast<long>(std::max(1u, animation_->getLoops()));
    // A frame shows from the moment its start time is reached; the small bias keeps
    // t * total = 2.9999999 from holding frame 2 for one frame too long.
    long index = static_cast<long>(std::floor(static_cast<double>(t) * total + 1e-4));
    // At t = 1 the index equals total, one past the end. With 3 frames and 2 loops, t = 0.7 gives
    // index 4, which is frame 1 of the second loop.
    if (index >= total) index = total - 1;
    if (index < 0) index = 0;
    if (index == shownIndex_) return;
    shownIndex_ = index;
    sprite->setDisplayFrame(frames[static_cast<size_t>(index % perLoop)]);
}

}  // namespace stage
