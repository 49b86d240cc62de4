/*
 * Shows a rectangle of a texture as one coloured quad. The create functions allocate a sprite, run
 * the matching init and pass both to finish(); the inits shown here end in
 * initWithTexture(texture, rect), which sets the anchor, texture and rectangle. draw() then works
 * out the corners, texture coordinates and colour afresh on each call, so setters only store
 * values and need no rebuild step.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace stage {

Sprite::Sprite() = default;

Sprite::~Sprite() {
    STAGE_SAFE_RELEASE(texture_);
}

namespace {
// Autoreleases a sprite whose init succeeded; deletes it otherwise.
Sprite* finish(Sprite* sprite, bool ok) {
    if (!ok) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return finish(s, s->init());
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    return finish(s, s->initWithFile(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    return finish(s, s->initWithFile(file, rect));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    return finish(s, s->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    // A missing sheet still gives a node of the right size, so layouts and touch
    // areas stay where they are; it just draws nothing.
    auto* s = new Sprite();
    return finish(s, s->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* s = new Sprite();
    return finish(s, s->initWithSpriteFrame(frame));
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    // Calls Node::init() by name because Sprite::init() leads back here and would recurse without
    // end.
    Node::init();
    setAnchorPoint(Point(0.5f, 0.5f));
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::getInstance()->addImage(file));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    // Checks the texture first, since the rectangle form accepts null and would turn a failed load
    // into a blank sprite.
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    return frame && initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The sprite owns one reference to its current texture, and null leaves it with none. The new
    // one is retained before the old is released.
    STAGE_SAFE_RETAIN(texture);
    STAGE_SAFE_RELEASE(texture_);
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    // Replaces any size set earlier with setContentSize.
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Textures are compared by pointer, so an equal picture held in another texture object does
    // not match.
    return frame && frame->getTexture() == texture_ && frame->getRect().equals(textureRect_);
}

SpriteFrame* Sprite::displayFrame() const {
    return SpriteFrame::create(texture_, textureRect_);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world,
                  unsigned char displayedOpacity) {
    if (!texture_ || displayedOpacity == 0) return;
    Size texSize = texture_->getContentSize();
    // Also guards the divisions below against a zero size.
    if (texSize.width <= 0 || texSize.height <= 0) return;

    // Texture coordinates: the rectangle in points over the texture's size in
    // points, v measured from the top of the image.
    float u0 = textureRect_.getMinX() / texSize.width;
    float u1 = textureRect_.getMaxX() / texSize.width;
    float v0 = textureRect_.getMinY() / texSize.height;  // top edge
    float v1 = textureRect_.getMaxY() / texSize.height;  // bottom edge
    // Flipping swaps texture coordinates only; the corners, content size and children stay where
    // they are.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);

    const Color3B& c = getColor();
    unsigned a = displayedOpacity;
    // The quad spans the content size, not the rectangle, so a later setContentSize stretches the
    // image without changing the part sampled.
    const Size& size = getContentSize();
    // Turns a corner in node space into a finished vertex. For the colour, red 200 at opacity 128
    // becomes 200 * 128 / 255 = 100, rounded down.
    auto corner = [&](float x, float y, float u, float v) {
        Point p = world.apply(Point(x, y));
        QuadVertex vertex;
        vertex.x = p.x;
        vertex.y = p.y;
        // Colour times opacity, premultiplied like the texture.
        vertex.r = static_cast<unsigned char>(c.r * a / 255);
        vertex.g = static_cast<unsigned char>(c.g * a / 255);
        vertex.b = static_cast<unsigned char>(c.b * a / 255);
        vertex.a = static_cast<unsigned char>(a);
        vertex.u = u;
        vertex.v = v;
        return vertex;
    };
    Quad quad;
    // Node space has y pointing up while v runs down the image, so the bottom corners take v1 and
    // the top ones v0.
    quad.bl = corner(0, 0, u0, v1);
    quad.br = corner(size.width, 0, u1, v1);
    quad.tl = corner(0, size.height, u0, v0);
    quad.tr = corner(size.width, size.height, u1, v0);
    renderer.drawQuad(texture_, quad, blendFunc_);
}

}  // namespace stage
