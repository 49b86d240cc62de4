#include "engine/render/Framebuffer.h"

#include <GLES2/gl2.h>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace stage {

Framebuffer::~Framebuffer() {
    // An object of a lost context is not ours to delete any more.
    if (name_ && contextGeneration_ == Renderer::getInstance()->getContextGeneration()) destroy();
}

void Framebuffer::destroy() {
    GLuint fbo = name_;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    name_ = 0;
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
    contextGeneration_ = renderer->getContextGeneration();
    return true;
}

void Framebuffer::push(int pixelsWide, int pixelsHigh, float pointsWide, float pointsHigh) {
    Renderer* renderer = Renderer::getInstance();
    if (contextGeneration_ != renderer->getContextGeneration()) {
        // The context was lost: the object went with it.
        name_ = 0;
        if (!texture_->getName()) texture_->reload();
        create();
    } else if (texture_->getName() != attachedTexture_) {
        // The texture was re-made in this context: attach the new one.
        destroy();
        create();
    }
    renderer->pushTarget(name_, pixelsWide, pixelsHigh, pointsWide, pointsHigh);
}

bool Framebuffer::readPixels(int pixelsWide, int pixelsHigh, std::vector<unsigned char>& out) {
    Renderer::getInstance()->flush();
    out.assign(size_t(pixelsWide) * pixelsHigh * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, pixelsWide, pixelsHigh, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace stage
