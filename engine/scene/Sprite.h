#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace stage {

class Texture2D;
class SpriteFrame;

// A textured quad showing a rectangle (in points) of a texture; anchor at its
// centre. A sprite without a texture draws nothing. Retains its texture.
class Sprite : public Node {
  public:
    static Sprite* create();
    // Null when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    // A null texture gives a blank sprite of the rectangle's size.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    // A null texture gives a blank sprite of the rectangle's size.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // Rectangle in points; also sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }
    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new autoreleased frame of the current texture and rectangle.
    SpriteFrame* displayFrame() const;
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              unsigned char displayedOpacity) override;

  protected:
    Sprite();

  private:
    Texture2D* texture_ = nullptr;
    Rect textureRect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blendFunc_;
};

}  // namespace stage
