#pragma once

#include "engine/scene/MenuItem.h"

namespace stage {

// A menu item showing one of two or three sprites: normal, selected (while the
// finger is on it) and disabled. The sprites become children of the item.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite,
                                  Node* disabledSprite = nullptr);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  Ref* target, SEL_MenuHandler selector);
    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              Ref* target, SEL_MenuHandler selector);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace stage
