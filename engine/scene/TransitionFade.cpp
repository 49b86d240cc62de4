#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/base/RefPtr.h"
#include "engine/core/WinSize.h"
#include "engine/render/Renderer.h"

namespace stage {

// Lifecycle of the two scenes:
//  start  - outgoing: onExitTransitionDidStart; incoming: onEnter (its actions start)
//  end    - outgoing: onExit and cleanup (it is drawn until half-way, so it stays
//           on the stage until the end); incoming: becomes the running scene, then
//           onEnterTransitionDidFinish
// Replaced before its end, the fade takes both scenes off the stage.

TransitionFade* TransitionFade::create(float duration, Scene* incoming) {
    return create(duration, incoming, Color3B(0, 0, 0));
}

TransitionFade* TransitionFade::create(float duration, Scene* incoming, const Color3B& color) {
    if (!incoming) return nullptr;
    auto* fade = new TransitionFade();
    fade->init();
    incoming->retain();
    fade->inScene_ = incoming;
    fade->duration_ = std::max(0.0f, duration);
    fade->color_ = color;
    fade->autorelease();
    return fade;
}

TransitionFade::~TransitionFade() {
    STAGE_SAFE_RELEASE(inScene_);
    STAGE_SAFE_RELEASE(outScene_);
}

void TransitionFade::setOutScene(Scene* outgoing) {
    STAGE_SAFE_RETAIN(outgoing);
    STAGE_SAFE_RELEASE(outScene_);
    outScene_ = outgoing;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    elapsed_ = 0;
    finished_ = false;
    if (outScene_ && outScene_->isRunning()) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    schedule(STAGE_SCHEDULE(TransitionFade::advance));
}

void TransitionFade::advance(float dt) {
    elapsed_ += dt;
    // Same slack as the actions, so a 0.5 s fade ends in frame 30 of 1/60 s.
    if (elapsed_ >= duration_ - 1e-5f) finish(0);
}

void TransitionFade::finish(float) {
    if (finished_) return;
    finished_ = true;
    unschedule(STAGE_SCHEDULE(TransitionFade::advance));
    RefPtr<TransitionFade> keep(this);
    RefPtr<Scene> incoming(inScene_);
    if (outScene_) {
        if (outScene_->isRunning()) outScene_->onExit();
        outScene_->cleanup();
        STAGE_SAFE_RELEASE_NULL(outScene_);
    }
    if (finishHandler_) finishHandler_(incoming.get());
    incoming->onEnterTransitionDidFinish();
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (finished_) return;
    // Replaced (or purged) half-way: neither scene stays on the stage.
    if (outScene_ && outScene_->isRunning()) outScene_->onExit();
    if (inScene_->isRunning()) inScene_->onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (finished_) return;
    if (outScene_) outScene_->cleanup();
    inScene_->cleanup();
}

void TransitionFade::drawCover(Renderer& renderer, float alpha) const {
    const Size size = WinSize::get();
    auto a = static_cast<unsigned>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    renderer.drawSolidRect(AffineTransform::identity(), size, color_,
                           static_cast<unsigned char>(a));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform,
                           unsigned char parentOpacity) {
    const float half = duration_ / 2;
    if (half <= 0 || elapsed_ >= duration_) {
        inScene_->visit(renderer, parentTransform, parentOpacity);
        return;
    }
    if (elapsed_ < half) {
        // First half: the outgoing scene goes to the colour.
        if (outScene_) outScene_->visit(renderer, parentTransform, parentOpacity);
        drawCover(renderer, outScene_ ? elapsed_ / half : 1.0f);
    } else {
        // Second half: the incoming scene comes out of it.
        inScene_->visit(renderer, parentTransform, parentOpacity);
        drawCover(renderer, 1.0f - (elapsed_ - half) / half);
    }
}

}  // namespace stage
