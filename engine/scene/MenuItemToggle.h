#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/MenuItem.h"

namespace stage {

// A menu item that cycles through sub-items on each activation; the selected
// index says which one shows.
class MenuItemToggle : public MenuItem {
  public:
    static MenuItemToggle* create(Ref* target, SEL_MenuHandler selector,
                                  std::initializer_list<MenuItem*> items);
    ~MenuItemToggle() override;

    void addSubItem(MenuItem* item);
    unsigned getSelectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(unsigned index);
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    std::vector<MenuItem*> subItems_;
    unsigned selectedIndex_ = 0;
};

}  // namespace stage
