/*
 * Stores the fill as the layer's own colour, opacity and content size, which draw() turns into one
 * untextured rectangle.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/core/WinSize.h"
#include "engine/render/Renderer.h"

namespace stage {

ColorLayer* ColorLayer::create(const Color4B& color) {
    Size win = WinSize::get();
    return create(color, win.width, win.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* layer = new ColorLayer();
    layer->initWithColor(color, width, height);
    layer->autorelease();
    return layer;
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    setColor(Color3B(color.r, color.g, color.b));
    // Color3B carries no alpha, so it travels as opacity: alpha 128 becomes opacity 128.
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& world,
                      unsigned char displayedOpacity) {
    // The colour goes in unmultiplied, because drawSolidRect() premultiplies it by the opacity
    // given.
    renderer.drawSolidRect(world, getContentSize(), getColor(), displayedOpacity);
}

}  // namespace stage
