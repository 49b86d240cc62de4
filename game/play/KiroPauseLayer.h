#pragma once

#include "engine/scene/Layer.h"

class KiroPauseDelegate;

// The pause dialog over the play scene: a dimmed screen with a close, a Yes and a No
// button; the first button pressed reports to the delegate, then the dialog removes
// itself. A full-screen blocker keeps every other touch from the scene below.
class KiroPauseLayer : public stage::Layer {
  public:
    // A new dialog, autoreleased; null on failure.
    static KiroPauseLayer* create();
    static KiroPauseLayer* create(KiroPauseDelegate* delegate);
    ~KiroPauseLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The delegate is not owned; it is forgotten when the dialog leaves the stage.
    void setDelegate(KiroPauseDelegate* delegate) { delegate_ = delegate; }
    KiroPauseDelegate* getDelegate() const { return delegate_; }
    bool isPressed() const { return pressed_; }

    void btnCloseCallback(stage::Ref* sender);
    void btnYesCallback(stage::Ref* sender);
    void btnNoCallback(stage::Ref* sender);

  protected:
    KiroPauseLayer() = default;

  private:
    void _answer(bool leave);

    bool pressed_ = false;
    bool notEntered_ = true;
    KiroPauseDelegate* delegate_ = nullptr;
};
