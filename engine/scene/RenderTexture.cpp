/*
 * Draws nodes into a texture and shows the result through a vertically flipped sprite. create()
 * builds the texture, framebuffer and sprite; begin() makes the framebuffer the current target and
 * end() restores the one before it. The flag begun_ pairs the two, so clear() and newImage() can
 * also work on their own by binding the target for just their own call. visit() draws the stored
 * picture and does not refresh it.
 */
#include "engine/scene/RenderTexture.h"

#include <cmath>
#include <vector>

#include "engine/render/Framebuffer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace stage {

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* rt = new RenderTexture();
    float scale = Texture2D::contentScaleFactor();
    // Rounded to the nearest whole pixel: 101 points at a scale of 1.5 is 151.5, which gives 152.
    rt->pixelsWide_ = static_cast<int>(std::lround(width * scale));
    rt->pixelsHigh_ = static_cast<int>(std::lround(height * scale));
    rt->texture_ = new Texture2D();
    rt->framebuffer_ = std::make_unique<Framebuffer>(rt->texture_);
    // The order matters: the texture gets its size before the framebuffer that draws into it is
    // created.
    if (!rt->init() || !rt->texture_->initWithSize(rt->pixelsWide_, rt->pixelsHigh_) ||
        !rt->framebuffer_->create()) {
        rt->release();
        return nullptr;
    }
    rt->setContentSize(Size(float(width), float(height)));
    rt->setAnchorPoint(Point(0.5f, 0.5f));
    // The texture's first row is the bottom of what was drawn (GL's origin).
    rt->sprite_ = Sprite::createWithTexture(rt->texture_);
    if (!rt->sprite_) {
        rt->release();
        return nullptr;
    }
    // The sprite is not added as a child, so this reference is what keeps it alive; the destructor
    // gives it back.
    rt->sprite_->retain();
    rt->sprite_->setFlipY(true);
    rt->sprite_->setPosition(Point(width * 0.5f, height * 0.5f));
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // Pops the target while its framebuffer still exists.
    if (begun_) end();
    STAGE_SAFE_RELEASE(sprite_);
    framebuffer_.reset();  // before the texture it draws into
    STAGE_SAFE_RELEASE(texture_);
}

void RenderTexture::bindTarget() {
    const Size& size = getContentSize();
    framebuffer_->push(pixelsWide_, pixelsHigh_, size.width, size.height);
}

void RenderTexture::begin() {
    if (begun_) return;
    bindTarget();
    begun_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // Stored premultiplied, like everything the renderer draws.
    Renderer::getInstance()->clear(r * a, g * a, b * a, a);
}

void RenderTexture::end() {
    if (!begun_) return;
    Renderer::getInstance()->popTarget();
    begun_ = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    bool wasBegun = begun_;
    if (!wasBegun) begin();
    Renderer::getInstance()->clear(r * a, g * a, b * a, a);
    if (!wasBegun) end();
}

Image* RenderTexture::newImage() {
    if (!framebuffer_ || !framebuffer_->isValid() || pixelsWide_ <= 0 || pixelsHigh_ <= 0)
        return nullptr;
    Renderer* renderer = Renderer::getInstance();
    bool wasBegun = begun_;
    // Binds without begin(), so begun_ keeps its value; the pop below undoes just this bind, even
    // when the read fails.
    if (!wasBegun) bindTarget();
    const int w = pixelsWide_, h = pixelsHigh_;
    std::vector<unsigned char> pixels;
    bool ok = Framebuffer::readPixels(w, h, pixels);
    if (!wasBegun) renderer->popTarget();
    if (!ok) return nullptr;
    // Top row first, and back to straight alpha.
    std::vector<unsigned char> out(pixels.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        // Rows are copied in reverse: with h = 4, output row 0 comes from source row 3.
        const unsigned char* src = pixels.data() + size_t(h - 1 - y) * row;
        unsigned char* dst = out.data() + size_t(y) * row;
        for (size_t i = 0; i < row; i += 4) {
            unsigned a = src[i + 3];
            for (int c = 0; c < 3; ++c) {
                // Divides by alpha with rounding: a stored 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128. Alpha 0 gives black instead of dividing by zero, and a colour above
                // its alpha is capped at 255.
                unsigned v = a ? (src[i + c] * 255u + a / 2) / a : 0;
                dst[i + c] = static_cast<unsigned char>(v > 255 ? 255 : v);
            }
            dst[i + 3] = static_cast<unsigned char>(a);
        }
    }
    Image* image = Image::create();
    if (!image->initWithRawData(out.data(), w, h, false)) return nullptr;
    return image;
}

bool RenderTexture::saveToFile(const std::string& pngPath) {
    Image* image = newImage();
    return image && image->saveToFile(pngPath);
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentTransform,
                          unsigned char parentOpacity) {
    if (!isVisible()) return;
    AffineTransform world = nodeToParentTransform().concat(parentTransform);
    auto displayed = static_cast<unsigned char>(getOpacity() * parentOpacity / 255u);
    // The picture goes beneath all children, even those with negative z.
    if (sprite_) sprite_->visit(renderer, world, displayed);
    for (Node* child : getChildren()) child->visit(renderer, world, displayed);
}

}  // namespace stage
