#pragma once

#include "engine/scene/Node.h"

namespace stage {

// A tappable area of a menu: calls target->selector(this) when activated. The
// target is not retained. Anchor at its centre.
class MenuItem : public Node {
  public:
    static MenuItem* create();
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);

    void setTarget(Ref* target, SEL_MenuHandler selector);
    // Fires the call-back if enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    // Touch area in the menu's space.
    Rect rect() const;

  protected:
    MenuItem();

  private:
    Ref* target_ = nullptr;
    SEL_MenuHandler selector_ = nullptr;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace stage
