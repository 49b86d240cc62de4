#include "showcase/ShowcasePage.h"

#include <cassert>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "showcase/ShowcaseButton.h"

using namespace stage;

bool ShowcasePage::init() {
    if (!Node::init()) return false;
    menu_ = Menu::create();
    addChild(menu_);
    return true;
}

void ShowcasePage::addButton(const std::string& title, const std::string& caption,
                             SEL_MenuHandler handler) {
    assert(rows_ < kRows && "a page has room for kRows buttons");
    MenuItemSprite* button = ShowcaseButton::create(title, caption, Size(300, 38), this, handler);
    if (!button) return;
    button->setPosition(Point(kColumnX, kFirstRowY - kRowPitch * rows_));
    menu_->addChild(button);
    ++rows_;
}
