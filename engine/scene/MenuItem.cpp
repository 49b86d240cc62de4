/*
 * Keeps the call-back and the enabled and selected flags that the other item types build on. A
 * menu marks the item selected while the finger is on it, then calls activate(), which invokes the
 * handler with the item as its argument.
 */
#include "engine/scene/MenuItem.h"

#include "engine/base/RefPtr.h"

namespace stage {

MenuItem::MenuItem() {
    setAnchorPoint(Point(0.5f, 0.5f));
    // A menu's opacity reaches the images and labels of its items.
    setCascadeOpacityEnabled(true);
}

MenuItem* MenuItem::create() {
    return create(nullptr, nullptr);
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem();
    item->initWithTarget(target, selector);
    item->autorelease();
    return item;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    Node::init();
    setTarget(target, selector);
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    target_ = target;
    selector_ = selector;
}

void MenuItem::activate() {
    if (!enabled_ || !target_ || !selector_) return;
    // The handler may remove the item (or the whole scene).
    RefPtr<MenuItem> keep(this);
    (target_->*selector_)(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// Scale and rotation are not taken into account. A 40 by 20 item at (100, 50) with a centred
// anchor covers x 80 to 120 and y 40 to 60.
Rect MenuItem::rect() const {
    const Point& p = getPosition();
    const Size& s = getContentSize();
    const Point& anchor = getAnchorPoint();
    return Rect(p.x - s.width * anchor.x, p.y - s.height * anchor.y, s.width, s.height);
}

}  // namespace stage
