#pragma once

#include "engine/scene/Layer.h"

namespace stage {

// A layer filled with one colour (its opacity is the colour's alpha).
class ColorLayer : public Layer {
  public:
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              unsigned char displayedOpacity) override;
};

}  // namespace stage
