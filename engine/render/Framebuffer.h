#pragma once

#include <vector>

namespace stage {

class Texture2D;

// A framebuffer object that draws into a texture (render textures). It remembers the
// renderer's context generation it was made in: after a context loss its GL name is
// forgotten, never deleted, and the next push() makes a new one (the texture itself
// comes back through the texture reload). GL thread only.
class Framebuffer {
  public:
    explicit Framebuffer(Texture2D* texture) : texture_(texture) {}  // not retained
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Makes the GL object around the texture; false when GL refuses it.
    bool create();
    bool isValid() const { return name_ != 0; }
    // Makes it the renderer's target (rebuilt first after a context loss or when the
    // texture was re-made); pop with Renderer::popTarget().
    void push(int pixelsWide, int pixelsHigh, float pointsWide, float pointsHigh);
    // The current target's pixels, bottom row first, premultiplied RGBA; false on a GL error.
    static bool readPixels(int pixelsWide, int pixelsHigh, std::vector<unsigned char>& out);

  private:
    void destroy();

    Texture2D* texture_;
    unsigned name_ = 0;
    unsigned contextGeneration_ = 0;  // the renderer's, when the object was made
    unsigned attachedTexture_ = 0;    // GL name of the texture it draws into
};

}  // namespace stage
