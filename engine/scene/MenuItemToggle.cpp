/*
 * Keeps a retained list of sub-items but has only the current one as a child, so the others are
 * neither drawn nor entered. Activation moves to the next sub-item and then fires the toggle's own
 * call-back; selection is passed on to the shown one.
 */
#include "engine/scene/MenuItemToggle.h"

namespace stage {

MenuItemToggle* MenuItemToggle::create(Ref* target, SEL_MenuHandler selector,
                                       std::initializer_list<MenuItem*> items) {
    auto* toggle = new MenuItemToggle();
    toggle->initWithTarget(target, selector);
    for (MenuItem* item : items) toggle->addSubItem(item);
    toggle->setSelectedIndex(0);
    toggle->autorelease();
    return toggle;
}

MenuItemToggle::~MenuItemToggle() {
    // Drops the list's references; the shown item also has one from being a child, which the Node
    // destructor releases.
    for (MenuItem* item : subItems_) item->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    item->retain();
    subItems_.push_back(item);
    if (subItems_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_] : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= subItems_.size()) return;
    if (MenuItem* current = getSelectedItem()) {
        // The list still retains the removed item, and skipping cleanup keeps its actions and
        // schedules for its next turn.
        if (current->getParent() == this) removeChild(current, false);
    }
    selectedIndex_ = index;
    MenuItem* item = subItems_[index];
    addChild(item);
    setContentSize(item->getContentSize());
    // The shown item sits in the middle of the toggle.
    item->setAnchorPoint(Point(0.5f, 0.5f));
    item->setPosition(Point(getContentSize().width / 2, getContentSize().height / 2));
}

void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    // Steps before the call-back, so the handler reads the new index. With three items, index 2
    // goes to (2 + 1) % 3 = 0.
    if (!subItems_.empty())
        setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned>(subItems_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

}  // namespace stage
