/*
 * Builds an autoreleased, window-sized node whose touch handlers do nothing until a subclass
 * overrides them. The centre anchor is ignored for placing and serves as the pivot for scale and
 * rotation.
 */
#include "engine/scene/Layer.h"

#include "engine/core/WinSize.h"

namespace stage {

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    Node::init();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(WinSize::get());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
}

void Layer::touchesBegan(const TouchList&) {}

void Layer::touchesMoved(const TouchList&) {}

void Layer::touchesEnded(const TouchList&) {}

void Layer::touchesCancelled(const TouchList&) {}

}  // namespace stage
