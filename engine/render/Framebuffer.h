#pragma once

#include <vector>

#include "engine/render/GpuResource.h"

namespace stage {

class Texture2D;

// A framebuffer object that draws into a texture (render textures). As a GpuResource it
// keeps what was drawn across a context loss the host announces: it reads the texture's
// pixels back while the old context is still current and writes them into the rebuilt
// texture. After a loss nobody announced the texture comes back cleared. GL thread only.
class Framebuffer : public GpuResource {
  public:
    // The texture is not retained and must outlive the framebuffer; it exists before the
    // framebuffer, so the registry rebuilds it first.
    explicit Framebuffer(Texture2D* texture) : texture_(texture) {}
    ~Framebuffer() override;

    // Makes the GL object around the texture; false when GL refuses it.
    bool create();
    bool isValid() const { return name_ != 0; }
    // Makes it the renderer's target (attached anew first when the texture was re-made);
    // pop with Renderer::popTarget().
    void push(int pixelsWide, int pixelsHigh, float pointsWide, float pointsHigh);
    // The current target's pixels, bottom row first, premultiplied RGBA; false on a GL error.
    static bool readPixels(int pixelsWide, int pixelsHigh, std::vector<unsigned char>& out);

    // Reads the texture's pixels back while the old context is still current.
    void keepGpuContents() override;
    // Forgets the GL name; kept pixels stay for rebuildGpu().
    void forgetGpu() override;
    // Writes the kept pixels into the (already rebuilt) texture and attaches it again.
    bool rebuildGpu() override;

  private:
    void destroy();

    Texture2D* texture_;
    unsigned name_ = 0;
    unsigned attachedTexture_ = 0;  // GL name of the texture it draws into
    // The texture's pixels read back before a loss (bottom row first, premultiplied);
    // empty when there are none to put back.
    std::vector<unsigned char> keptPixels_;
    int keptWide_ = 0, keptHigh_ = 0;
};

}  // namespace stage
