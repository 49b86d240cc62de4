#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace stage {

class Framebuffer;
class Sprite;
class Texture2D;
class Image;

// An offscreen target: nodes visited between begin() and end() draw into its
// texture, which its sprite shows.
class RenderTexture : public Node {
  public:
    // Size in points; the texture has points × content scale factor pixels.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    Sprite* getSprite() const { return sprite_; }
    // Reads the pixels back (top row first, straight RGBA); autoreleased, null on failure.
    Image* newImage();
    bool saveToFile(const std::string& pngPath);

    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               unsigned char parentOpacity) override;

  private:
    void bindTarget();

    Sprite* sprite_ = nullptr;
    Texture2D* texture_ = nullptr;
    std::unique_ptr<Framebuffer> framebuffer_;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    bool begun_ = false;
};

}  // namespace stage
