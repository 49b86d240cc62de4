#pragma once

#include <functional>

#include "engine/scene/Scene.h"

namespace stage {

// A scene that hands over from the running scene to a new one through black:
// the outgoing scene fades to black over half the duration, the incoming one
// fades in over the other half. The incoming scene enters the stage (onEnter)
// when the transition starts and gets onEnterTransitionDidFinish at its end.
// Touches are not dispatched while a transition runs.
class TransitionFade : public Scene {
  public:
    static TransitionFade* create(float duration, Scene* incoming);
    static TransitionFade* create(float duration, Scene* incoming, const Color3B& color);
    ~TransitionFade() override;

    Scene* getInScene() const { return inScene_; }
    float getDuration() const { return duration_; }

    // The scene that fades out (retained); the director sets it when the fade
    // replaces the running scene. Null fades in from the colour alone.
    void setOutScene(Scene* outgoing);
    Scene* getOutScene() const { return outScene_; }
    // Called with the incoming scene when it takes over (the director's finishTransition).
    void setFinishHandler(std::function<void(Scene*)> handler) {
        finishHandler_ = std::move(handler);
    }
    // Whether the incoming scene has taken over.
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               unsigned char parentOpacity) override;

  private:
    void finish(float);
    void advance(float dt);
    void drawCover(Renderer& renderer, float alpha) const;
    bool finished_ = false;
    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0, elapsed_ = 0;
    Color3B color_{0, 0, 0};
    std::function<void(Scene*)> finishHandler_;
};

}  // namespace stage
