#include "engine/scene/RenderTexture.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace stage {

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* rt = new RenderTexture();
    float scale = Texture2D::contentScaleFactor();
    rt->pixelsWide_ = static_cast<int>(std::lround(width * scale));
    rt->pixelsHigh_ = static_cast<int>(std::lround(height * scale));
    rt->texture_ = new Texture2D();
    if (!rt->init() || !rt->texture_->initWithSize(rt->pixelsWide_, rt->pixelsHigh_) ||
        !rt->createFramebuffer()) {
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
    rt->sprite_->retain();
    rt->sprite_->setFlipY(true);
    rt->sprite_->setPosition(Point(width * 0.5f, height * 0.5f));
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    if (begun_) end();
    STAGE_SAFE_RELEASE(sprite_);
    // A framebuffer of a lost context is not ours to delete any more.
    if (framebuffer_ && contextGeneration_ == Renderer::getInstance()->getContextGeneration()) {
        GLuint fbo = framebuffer_;
        glDeleteFramebuffers(1, &fbo);
    }
    STAGE_SAFE_RELEASE(texture_);
}

bool RenderTexture::createFramebuffer() {
    Renderer* renderer = Renderer::getInstance();
    renderer->flush();
    if (!texture_->getName()) return false;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    if (!fbo) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->getName(),
                           0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Whatever was bound before is the renderer's to restore on its next target change.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &fbo);
        return false;
    }
    framebuffer_ = fbo;
    attachedTexture_ = texture_->getName();
    contextGeneration_ = renderer->getContextGeneration();
    return true;
}

void RenderTexture::bindTarget() {
    Renderer* renderer = Renderer::getInstance();
    if (contextGeneration_ != renderer->getContextGeneration()) {
        // The context was lost: the framebuffer went with it (the texture comes back
        // blank through the texture reload).
        framebuffer_ = 0;
        if (!texture_->getName()) texture_->reload();
        createFramebuffer();
    } else if (texture_->getName() != attachedTexture_) {
        // The texture was re-made in this context: attach the new one.
        GLuint fbo = framebuffer_;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        framebuffer_ = 0;
        createFramebuffer();
    }
    const Size& size = getContentSize();
    renderer->pushTarget(framebuffer_, pixelsWide_, pixelsHigh_, size.width, size.height);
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
    if (!framebuffer_ || pixelsWide_ <= 0 || pixelsHigh_ <= 0) return nullptr;
    Renderer* renderer = Renderer::getInstance();
    bool wasBegun = begun_;
    if (!wasBegun) bindTarget();
    renderer->flush();
    const int w = pixelsWide_, h = pixelsHigh_;
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    bool ok = glGetError() == GL_NO_ERROR;
    if (!wasBegun) renderer->popTarget();
    if (!ok) return nullptr;
    // Top row first, and back to straight alpha.
    std::vector<unsigned char> out(pixels.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = pixels.data() + size_t(h - 1 - y) * row;
        unsigned char* dst = out.data() + size_t(y) * row;
        for (size_t i = 0; i < row; i += 4) {
            unsigned a = src[i + 3];
            for (int c = 0; c < 3; ++c) {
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
    if (sprite_) sprite_->visit(renderer, world, displayed);
    for (Node* child : getChildren()) child->visit(renderer, world, displayed);
}

}  // namespace stage
