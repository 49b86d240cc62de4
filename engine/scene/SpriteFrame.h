#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace stage {

class Texture2D;

// A rectangle (in points) of a texture; retains the texture.
class SpriteFrame : public Ref {
  public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    // Loads the file through the texture cache; null when it cannot be loaded.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }

  private:
    SpriteFrame(Texture2D* texture, const Rect& rect);
    Texture2D* texture_;
    Rect rect_;
};

}  // namespace stage
