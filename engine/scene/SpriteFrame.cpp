/*
 * Pairs a texture with a rectangle and holds one reference to the texture for as long as the frame
 * lives.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace stage {

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect) : texture_(texture), rect_(rect) {
    STAGE_SAFE_RETAIN(texture_);
}

SpriteFrame::~SpriteFrame() {
    STAGE_SAFE_RELEASE(texture_);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    // A null texture is accepted here, giving a frame with just a rectangle.
    auto* frame = new SpriteFrame(texture, rect);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? create(texture, rect) : nullptr;
}

}  // namespace stage
