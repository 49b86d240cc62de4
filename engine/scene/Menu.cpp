/*
 * Follows one finger at a time from touch down to release and turns it into selection and
 * activation of an item. Between those calls the tracked touch and the selected item are both
 * retained, so each path that clears them must also release them. Later events are matched by
 * touch ID, and leaving the stage goes through the cancel path.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"
#include "engine/scene/MenuItem.h"

namespace stage {

Menu* Menu::create() {
    return create({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    auto* menu = new Menu();
    menu->init();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    menu->autorelease();
    return menu;
}

Menu* Menu::createWithArray(Array* items) {
    auto* menu = create();
    if (items) {
        for (Ref* object : *items)
            if (auto* item = dynamic_cast<MenuItem*>(object)) menu->addChild(item);
    }
    return menu;
}

bool Menu::init() {
    Layer::init();
    setPosition(Point(0, 0));
    setCascadeOpacityEnabled(true);
    setTouchEnabled(true);
    return true;
}

bool Menu::isShownOnStage() const {
    if (!isRunning()) return false;
    // isVisible() tells only about the node itself, so a hidden ancestor is found by climbing to
    // the root.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    Point local = convertTouchToNodeSpace(touch);
    const auto& children = getChildren();
    // Front-most (drawn last) first.
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i]);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // A second finger is refused while one is tracked, so its touch stays unclaimed by this menu.
    if (!touch || !enabled_ || trackedTouch_ || !isShownOnStage()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    touch->retain();
    trackedTouch_ = touch;
    item->retain();
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!touch || !trackedTouch_ || trackedTouch_->getID() != touch->getID()) return;
    MenuItem* item = itemForTouch(touch);
    if (item == selectedItem_) return;
    // Sliding onto another item moves the selection to it; off every item clears it.
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_->release();
    }
    selectedItem_ = item;
    if (selectedItem_) {
        selectedItem_->retain();
        selectedItem_->selected();
    }
}

void Menu::touchEnded(Touch* touch) {
    if (!touch || !trackedTouch_ || trackedTouch_->getID() != touch->getID()) return;
    RefPtr<Menu> keep(this);
    MenuItem* item = selectedItem_;
    // Both fields are cleared before the handler can run. If it takes the menu off the stage,
    // onExit() then finds no tracked touch and does not cancel this one again.
    selectedItem_ = nullptr;
    trackedTouch_->release();
    trackedTouch_ = nullptr;
    if (!item) return;
    // Comes before activate(), as a toggle changes its shown sub-item there and the old one must
    // lose its highlight first.
    item->unselected();
    // Fires only when the finger comes up inside the item.
    if (enabled_ && isShownOnStage() && itemForTouch(touch) == item) item->activate();
    item->release();
}

void Menu::touchCancelled(Touch* touch) {
    if (!touch || !trackedTouch_ || trackedTouch_->getID() != touch->getID()) return;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    trackedTouch_->release();
    trackedTouch_ = nullptr;
    if (item) {
        item->unselected();
        item->release();
    }
}

void Menu::onExit() {
    // A touch in progress ends with the menu leaving the stage.
    if (trackedTouch_) touchCancelled(trackedTouch_);
    Layer::onExit();
}

}  // namespace stage
