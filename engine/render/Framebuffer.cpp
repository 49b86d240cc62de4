#include "engine/render/Framebuffer.h"

#include <GLES2/gl2.h>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace stage {

Framebuffer::~Framebuffer() {
    destroy();
}

void Framebuffer::destroy() {
    // A name of a lost context was forgotten before (forgetGpu), so this one is ours.
    GLuint fbo = name_;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    name_ = 0;
    attachedTexture_ = 0;
}

bool Framebuffer::create() {
    Renderer* renderer = Renderer::getInstance();
    renderer->flush();
    if (!texture_ || !texture_->getName()) return false;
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
    name_ = fbo;
    attachedTexture_ = texture_->getName();
    return true;
}

void Framebuffer::push(int pixelsWide, int pixelsHigh, float pointsWide, float pointsHigh) {
    if (texture_ && texture_->getName() != attachedTexture_) {
        // The texture was re-made (or the last rebuild failed): attach the new one.
        destroy();
        create();
    }
    Renderer::getInstance()->pushTarget(name_, pixelsWide, pixelsHigh, pointsWide, pointsHigh);
}

bool Framebuffer::readPixels(int pixelsWide, int pixelsHigh, std::vector<unsigned char>& out) {
    Renderer::getInstance()->flush();
    out.assign(size_t(pixelsWide) * pixelsHigh * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, pixelsWide, pixelsHigh, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return glGetError() == GL_NO_ERROR;
}

void Framebuffer::keepGpuContents() {
    if (!name_ || !texture_ || texture_->getName() != attachedTexture_) return;
    const int w = texture_->getPixelsWide(), h = texture_->getPixelsHigh();
    Renderer::getInstance()->flush();
    glBindFramebuffer(GL_FRAMEBUFFER, name_);
    std::vector<unsigned char> pixels;
    bool ok = readPixels(w, h, pixels);
    // The renderer binds its own target again before it draws.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) return;
    keptPixels_ = std::move(pixels);
    keptWide_ = w;
    keptHigh_ = h;
}

void Framebuffer::forgetGpu() {
    name_ = 0;
    attachedTexture_ = 0;
}

bool Framebuffer::rebuildGpu() {
    std::vector<unsigned char> kept = std::move(keptPixels_);
    keptPixels_.clear();
    if (!texture_ || !texture_->getName()) return false;
    if (!kept.empty() && keptWide_ == texture_->getPixelsWide() &&
        keptHigh_ == texture_->getPixelsHigh() &&
        texture_->getPixelFormat() == Texture2D::PixelFormat::RGBA8888) {
        // Rows bottom first on both sides: GL reads and writes textures that way up.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_->getName());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, keptWide_, keptHigh_, GL_RGBA, GL_UNSIGNED_BYTE,
                        kept.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return create();
}

}  // namespace stage
