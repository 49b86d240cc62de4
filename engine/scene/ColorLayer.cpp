#include "engine/scene/ColorLayer.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace stage {

ColorLayer* ColorLayer::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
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
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& world,
                      unsigned char displayedOpacity) {
    if (displayedOpacity == 0) return;
    const Size& size = getContentSize();
    const Color3B& c = getColor();
    unsigned a = displayedOpacity;
    auto corner = [&](float x, float y) {
        Point p = world.apply(Point(x, y));
        QuadVertex v;
        v.x = p.x;
        v.y = p.y;
        // Premultiplied.
        v.r = static_cast<unsigned char>(c.r * a / 255);
        v.g = static_cast<unsigned char>(c.g * a / 255);
        v.b = static_cast<unsigned char>(c.b * a / 255);
        v.a = static_cast<unsigned char>(a);
        return v;
    };
    Quad quad;
    quad.bl = corner(0, 0);
    quad.br = corner(size.width, 0);
    quad.tl = corner(0, size.height);
    quad.tr = corner(size.width, size.height);
    renderer.drawSolidQuad(quad);
}

}  // namespace stage
