#pragma once

#include "engine/scene/MenuItem.h"

namespace stage {

// A menu item that shows a label (any node); darkens it while selected.
class MenuItemLabel : public MenuItem {
  public:
    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler selector);
    Node* getLabel() const { return label_; }

    void selected() override;
    void unselected() override;

  private:
    Node* label_ = nullptr;
    Color3B normalColor_;
};

}  // namespace stage
