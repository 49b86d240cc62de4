#pragma once

#include <initializer_list>

#include "engine/scene/Layer.h"

namespace stage {

class MenuItem;
class Array;

// Holds menu items and takes touches before layers do: it claims a touch that
// begins on an enabled, visible item while the menu and its ancestors are
// visible; the item fires when the touch ends inside it. Opacity cascades to the
// items. Placed at (0, 0) with its anchor ignored.
class Menu : public Layer {
  public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(Array* items);
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Touch dispatcher hooks (points in design space). touchBegan returns true
    // when the menu claims the touch.
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    bool isTrackingTouch() const { return trackedTouch_ != nullptr; }

    void onExit() override;

  private:
    MenuItem* itemForTouch(const Touch* touch) const;
    bool isShownOnStage() const;

    bool enabled_ = true;
    Touch* trackedTouch_ = nullptr;
    MenuItem* selectedItem_ = nullptr;
};

}  // namespace stage
