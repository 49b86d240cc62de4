// VokCommonUtil: scene-graph helpers, blend presets and pixels.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "engine/action/Animate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/base/Array.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Animation.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "framework/util/VokColor4B.h"
#include "framework/util/VokCommonUtil.h"
#include "framework/util/VokMultiresoRule.h"

namespace {

// Clamps before narrowing, as VokColor4B holds plain ints: 300 becomes 255 and -5 becomes 0, where
// a bare cast would wrap to 44 and 251.
unsigned char channel(int value) {
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

// pixels[x][y] as a colour; transparent black where the array has no such entry.
stage::Color4B pixelAt(stage::Array* pixels, unsigned x, unsigned y) {
    auto* column = dynamic_cast<stage::Array*>(pixels->objectAtIndex(x));
    auto* color = column ? dynamic_cast<VokColor4B*>(column->objectAtIndex(y)) : nullptr;
    if (!color) return stage::Color4B(0, 0, 0, 0);
    return stage::Color4B(channel(color->r), channel(color->g), channel(color->b),
                          channel(color->a));
}

// Callers divide by the factor or pass it to fmod, so zero, a negative or NaN falls back to 1.
float contentScaleFactor() {
    float f = stage::Director::getInstance()->getContentScaleFactor();
    return f > 0 ? f : 1.0f;
}

// The sprite the colour-layer drawing gives: each pixel as a 1 x 1 point layer in a
// render texture, that texture drawn at 1 / f into a second one of a pixel per pixel.
stage::Sprite* drawPixels(stage::Array* pixels, unsigned width, unsigned height, float f) {
    stage::Renderer& renderer = *stage::Renderer::getInstance();
    const stage::AffineTransform identity = stage::AffineTransform::identity();
    stage::RenderTexture* first =
        stage::RenderTexture::create(static_cast<int>(width), static_cast<int>(height));
    if (!first) return nullptr;
    first->begin();
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            stage::ColorLayer* dot = stage::ColorLayer::create(pixelAt(pixels, x, y), 1, 1);
            dot->setPosition(static_cast<float>(x), static_cast<float>(y));
            dot->visit(renderer, identity, 255);
        }
    }
    first->end();

    stage::Sprite* scaled = stage::Sprite::createWithTexture(first->getSprite()->getTexture());
    if (!scaled) return nullptr;
    // With width 90 and f 1.5 the middle lands at 45 / 1.5 = 30 and the second target is 60 points
    // wide. The halving and the target size are whole-number steps that drop any fraction.
    scaled->setPosition((width / 2) / f, (height / 2) / f);
    scaled->setScale(1 / f);
    stage::RenderTexture* second =
        stage::RenderTexture::create(static_cast<int>(width / f), static_cast<int>(height / f));
    if (!second) return nullptr;
    second->begin();
    scaled->visit(renderer, identity, 255);
    second->end();
    return stage::Sprite::createWithTexture(second->getSprite()->getTexture());
}

// The same pixels uploaded straight: with a whole content scale factor that divides both
// sides, the drawing above lands every pixel on one pixel of the second texture, so the
// result is known without drawing. Premultiplied the way colour layers are (truncated),
// top row first, so the sprite shows pixels[x][0] at its bottom, as the drawing does.
stage::Sprite* uploadPixels(stage::Array* pixels, unsigned width, unsigned height) {
    // Starts all zero, so absent columns, rows or entries stay transparent without being written.
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (unsigned x = 0; x < width; ++x) {
        auto* column = dynamic_cast<stage::Array*>(pixels->objectAtIndex(x));
        if (!column) continue;  // stays transparent
        // A longer column is cut at height and a shorter one leaves the rest transparent; the
        // bound also keeps entry from passing the column's end.
        const unsigned rows = std::min<unsigned>(height, static_cast<unsigned>(column->count()));
        auto entry = column->begin();
        // entry advances in the loop header, so a skipped record still moves it together with y.
        for (unsigned y = 0; y < rows; ++y, ++entry) {
            // A colour record is final: comparing the type is enough, and much cheaper than
            // a dynamic_cast for every pixel.
            if (!*entry || typeid(**entry) != typeid(VokColor4B)) continue;
            auto* color = static_cast<VokColor4B*>(*entry);
            // Flips the rows: with width 2 and height 3, pixel x 1, y 0 goes to offset ((3 - 1 -
            // 0) * 2 + 1) * 4 = 20, in the last stored row.
            unsigned char* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            const unsigned a = channel(color->a);
            // Integer division truncates: red 200 at alpha 128 gives 25600 / 255 = 100.
            p[0] = static_cast<unsigned char>(channel(color->r) * a / 255);
            p[1] = static_cast<unsigned char>(channel(color->g) * a / 255);
            p[2] = static_cast<unsigned char>(channel(color->b) * a / 255);
            p[3] = static_cast<unsigned char>(a);
        }
    }
    stage::Image* image = stage::Image::create();
    if (!image->initWithRawData(rgba.data(), static_cast<int>(width), static_cast<int>(height),
                                true))
        return nullptr;
    stage::Texture2D* texture = stage::Texture2D::create();
    // Render textures are 8 bits a channel whatever the default format says.
    if (!texture->initWithImage(image, stage::Texture2D::PixelFormat::RGBA8888)) return nullptr;
    return stage::Sprite::createWithTexture(texture);
}

}  // namespace

void VokCommonUtil::performSelectorAfterDelay(stage::Node* node, stage::Ref* target,
                                              stage::SEL_CallFunc selector, float delay) {
    if (!node) return;
    node->runAction(stage::Sequence::createWithTwoActions(
        stage::DelayTime::create(delay), stage::CallFunc::create(target, selector)));
}

stage::Sprite* VokCommonUtil::ccspriteNode() {
    return stage::Sprite::create();
}

stage::Sprite* VokCommonUtil::createDammySprite(const stage::Rect& rect) {
    stage::Sprite* sprite = stage::Sprite::createWithTexture(nullptr, rect);
    if (sprite) sprite->setOpacity(0);
    return sprite;
}

stage::Animate* VokCommonUtil::ccAnimate(float duration, stage::Animation* animation,
                                         bool restore) {
    if (!animation) return nullptr;
    const size_t frames = animation->getFrames().size();
    // Without frames there is nothing to divide the time among.
    float delay = duration == 0 || frames == 0 ? 0.01f : duration / static_cast<float>(frames);
    // Written into the animation passed in, so another user of the same object finds the new
    // timing too. 2 s over 8 frames gives 0.25 s each.
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(restore);
    return stage::Animate::create(animation);
}

// GL adds source times the first factor to destination times the second; the presets differ only
// in these two. Here nothing of the destination survives.
stage::BlendFunc VokCommonUtil::getBlendFuncParamDefault() {
    return {GL_ONE, GL_ZERO};
}

// With alpha 0.25 the result is a quarter source and three quarters destination. The source colour
// must be straight, since its alpha is multiplied in here.
stage::BlendFunc VokCommonUtil::getBlendFuncParamAlphablend() {
    return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

// The destination is kept whole and the source's share added, so nothing gets darker; an 8-bit
// target clamps the sum at 1.
stage::BlendFunc VokCommonUtil::getBlendFuncParamKasan() {
    return {GL_SRC_ALPHA, GL_ONE};
}

stage::BlendFunc VokCommonUtil::getBlendFuncParamJouzan() {
    return {GL_ZERO, GL_SRC_COLOR};
}

// s * (1 - d) + d: 0.5 over 0.5 gives 0.75, and the sum never passes 1.
stage::BlendFunc VokCommonUtil::getBlendFuncParamScreen() {
    return {GL_ONE_MINUS_DST_COLOR, GL_ONE};
}

stage::BlendFunc VokCommonUtil::getBlendFuncParamHanten() {
    return {GL_ONE_MINUS_DST_COLOR, GL_ZERO};
}

// s * (1 - d) + d * (1 - s): white over white gives 0, while black leaves the destination's colour
// as it was.
stage::BlendFunc VokCommonUtil::getBlendFuncParamHaitaRonriwa() {
    return {GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR};
}

// The source's colour has no effect; its alpha scales what is there, so transparent parts erase
// it.
stage::BlendFunc VokCommonUtil::getBlendFuncParamKurinuki() {
    return {GL_ZERO, GL_SRC_ALPHA};
}

stage::Array* VokCommonUtil::getPixcels(stage::Image* image) {
    stage::Array* columns = stage::Array::create();
    if (!image || !image->getData()) return columns;
    const int w = image->getWidth(), h = image->getHeight();
    const unsigned char* data = image->getData();
    for (int x = 0; x < w; ++x) {
        stage::Array* column = stage::Array::createWithCapacity(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            // The data must be four bytes a pixel. Row 0 is the first stored row, while
            // createSpriteWithPixcels shows row 0 at the bottom, so an image stored top row first
            // turns upside down if its pixels go straight there.
            const unsigned char* p = data + (static_cast<size_t>(y) * w + x) * 4;
            VokColor4B* color = VokColor4B::create();
            color->r = p[0];
            color->g = p[1];
            color->b = p[2];
            color->a = p[3];
            column->addObject(color);
        }
        columns->addObject(column);
    }
    return columns;
}

stage::Sprite* VokCommonUtil::createSpriteWithPixcels(stage::Array* pixels, unsigned width,
                                                      unsigned height) {
    if (!pixels || width == 0 || height == 0) return nullptr;
    const float f = contentScaleFactor();
    // Uploading needs sides that stay whole after division by f: 100 x 50 at f 2 is uploaded, 101
    // x 50 at f 2 is drawn, as is any size at f 1.5.
    const bool whole = f == std::floor(f) && std::fmod(static_cast<float>(width), f) == 0 &&
                       std::fmod(static_cast<float>(height), f) == 0;
    return whole ? uploadPixels(pixels, width, height) : drawPixels(pixels, width, height, f);
}

stage::Color4B VokCommonUtil::checkSpritePixcelColor(stage::Sprite* sprite,
                                                     const stage::Point& point,
                                                     const stage::Color4B& background) {
    if (!sprite) return background;
    // The caller's sprite is moved for the drawing, so each way out after the move must put this
    // position back.
    const stage::Point saved = sprite->getPosition();
    // A 100 x 60 sprite asked at (30, 20) moves to (50 - 30, 30 - 20) = (20, 10); with a centred
    // anchor its bottom left is then at (-30, -10) and the asked point at (0, 0).
    const stage::Size size = sprite->getContentSize();
    // The point lands on the origin, which the one-point target covers.
    sprite->setPosition(size.width * 0.5f - point.x, size.height * 0.5f - point.y);
    stage::RenderTexture* target = stage::RenderTexture::create(1, 1);
    if (!target) {
        sprite->setPosition(saved);
        return background;
    }
    // The clear takes floats from 0 to 1, so 51 becomes 0.2. Where the sprite is fully
    // transparent, this colour is what gets read back.
    target->beginWithClear(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f,
                           background.a / 255.0f);
    sprite->visit(*stage::Renderer::getInstance(), stage::AffineTransform::identity(), 255);
    target->end();
    sprite->setPosition(saved);
    stage::Image* image = target->newImage();
    if (!image || !image->getData()) return background;
    // Element [0][0] of the pixels: the image's first stored pixel.
    return image->getPixel(0, 0);
}

// Fixes only the choice for narrow portrait frames and leaves the rest to the shared rule. A call
// changes the design resolution as well as returning the offset, so it is no mere query.
stage::Point VokCommonUtil::_changeMultireso3rd(int orientation) {
    return VokMultiresoRule::apply(orientation, VokMultiresoRule::NarrowPortrait::Widen);
}

stage::Point VokCommonUtil::changeMultireso3rdYoko() {
    return _changeMultireso3rd(0);
}

stage::Point VokCommonUtil::changeMultireso3rdTate() {
    return _changeMultireso3rd(1);
}
