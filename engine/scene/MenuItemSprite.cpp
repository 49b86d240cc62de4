/*
 * Stacks up to three images at the same spot and shows one at a time. Each state change goes to
 * the base class first and then to updateImagesVisibility(), which picks the image from the flags.
 * The item takes its size from the normal image, whichever one is showing.
 */
#include "engine/scene/MenuItemSprite.h"

namespace stage {

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite,
                                       Node* disabledSprite) {
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Ref* target,
                                       SEL_MenuHandler selector) {
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite,
                                       Node* disabledSprite, Ref* target,
                                       SEL_MenuHandler selector) {
    // The normal image is the fallback for each state, so an item cannot be made without it.
    if (!normalSprite) return nullptr;
    auto* item = new MenuItemSprite();
    item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector);
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite,
                                          Node* disabledSprite, Ref* target,
                                          SEL_MenuHandler selector) {
    initWithTarget(target, selector);
    // The images fill the item: their origin at the item's origin.
    for (Node* image : {normalSprite, selectedSprite, disabledSprite}) {
        if (!image) continue;
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(Point(0, 0));
        addChild(image);
    }
    normal_ = normalSprite;
    selected_ = selectedSprite;
    disabled_ = disabledSprite;
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
    return normal_ != nullptr;
}

void MenuItemSprite::selected() {
    // The flag must be set before the update, which reads it through isSelected().
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Being disabled outranks being selected. A state without its own image falls back to the normal
// one: a disabled item with no disabled image shows normal, even while selected.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    if (!isEnabled() && disabled_) {
        shown = disabled_;
    } else if (isEnabled() && isSelected() && selected_) {
        // Here selected_ is this class's image; the base class has a private flag of the same
        // name, read through isSelected().
        shown = selected_;
    }
    for (Node* image : {normal_, selected_, disabled_})
        if (image) image->setVisible(image == shown);
}

}  // namespace stage
