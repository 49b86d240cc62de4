/*
 * Wraps a node as the item's child, gives the item the same size, and shows selection by changing
 * the node's colour.
 */
#include "engine/scene/MenuItemLabel.h"

namespace stage {

MenuItemLabel* MenuItemLabel::create(Node* label) {
    return create(label, nullptr, nullptr);
}

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
    if (!label) return nullptr;
    auto* item = new MenuItemLabel();
    item->initWithTarget(target, selector);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(0, 0));
    item->addChild(label);
    item->label_ = label;
    item->normalColor_ = label->getColor();
    item->setContentSize(label->getContentSize());
    item->autorelease();
    return item;
}

void MenuItemLabel::selected() {
    // The colour is saved only on the first call. A repeated one would save the darkened value,
    // for example 140 instead of 200, and unselected() could not restore the original.
    if (!isSelected() && label_) {
        normalColor_ = label_->getColor();
        // Darker while the finger is on it.
        label_->setColor(Color3B(static_cast<unsigned char>(normalColor_.r * 7 / 10),
                                 static_cast<unsigned char>(normalColor_.g * 7 / 10),
                                 static_cast<unsigned char>(normalColor_.b * 7 / 10)));
    }
    // The base flag changes last, because the test above needs its old value.
    MenuItem::selected();
}

void MenuItemLabel::unselected() {
    if (isSelected() && label_) label_->setColor(normalColor_);
    MenuItem::unselected();
}

}  // namespace stage
