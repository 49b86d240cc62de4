/*
 * Draws the showcase's button panels in memory, with no image files, and builds menu items from
 * them. The panel painter fills an RGBA buffer pixel by pixel, testing each against a rounded
 * rectangle, and stores the texture in the shared TextureCache, so buttons of equal size and look
 * share one. The item builder asks for the normal and pressed panels, wraps them as sprites and
 * lays the labels over them in points.
 */
#include "showcase/ShowcaseButton.h"

#include <vector>

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

using namespace stage;

namespace {

const char* const kFont = "Helvetica";
constexpr int kPixelsPerPoint = 2;
// In pixels, 7 points being 14; kBorder is a plain pixel count and does not follow the scale.
constexpr int kRadius = 7 * kPixelsPerPoint;
constexpr int kBorder = 2;

struct Colours {
    Color4B fill, border;
};

Colours coloursOf(ShowcaseButton::Look look) {
    switch (look) {
        case ShowcaseButton::Look::Pressed:
            return {Color4B(110, 140, 200, 255), Color4B(200, 215, 245, 255)};
        case ShowcaseButton::Look::Chosen:
            return {Color4B(230, 180, 70, 255), Color4B(255, 230, 160, 255)};
        case ShowcaseButton::Look::Normal:
            break;
    }
    // Normal breaks out to here, so a value outside the enum also gets a colour pair.
    return {Color4B(66, 88, 140, 255), Color4B(120, 145, 200, 255)};
}

// Part of the cache key: two looks with the same name would share one texture.
const char* nameOf(ShowcaseButton::Look look) {
    switch (look) {
        case ShowcaseButton::Look::Pressed:
            return "pressed";
        case ShowcaseButton::Look::Chosen:
            return "chosen";
        case ShowcaseButton::Look::Normal:
            break;
    }
    return "normal";
}

// Whether pixel (x, y) of a w x h panel lies inside the rounded rectangle shrunk by inset.
bool inside(int x, int y, int w, int h, int inset) {
    // Shrinking the radius by the inset keeps the corner centres in place: 0 + 14 and 2 + 12 both
    // give 14, so the border is equally thick round the curve. Sides under 29 pixels would make
    // the centres cross.
    const int r = kRadius - inset;
    const int left = inset, right = w - 1 - inset, bottom = inset, top = h - 1 - inset;
    if (x < left || x > right || y < bottom || y > top) return false;
    // Only the four corner squares are cut round.
    const int cx = x < left + r ? left + r : x > right - r ? right - r : x;
    const int cy = y < bottom + r ? bottom + r : y > top - r ? top - r : y;
    // Along the straight edges one or both differences are 0 and the test passes. Pixel (0, 0)
    // with inset 0 is 14 away both ways: 392 exceeds 196, so it is outside.
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

}  // namespace

Texture2D* ShowcaseButton::panelTexture(const Size& size, Look look) {
    // The fraction of a point is dropped before scaling: 100.5 points give 200 pixels, as 100 do.
    const int w = static_cast<int>(size.width) * kPixelsPerPoint;
    const int h = static_cast<int>(size.height) * kPixelsPerPoint;
    const std::string key =
        "showcase-panel-" + std::to_string(w) + "x" + std::to_string(h) + "-" + nameOf(look);
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* cached = cache->textureForKey(key)) return cached;

    const Colours colours = coloursOf(look);
    // Zero-filled, so the corner pixels skipped below stay fully transparent.
    std::vector<unsigned char> rgba(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y, w, h, 0)) continue;  // transparent corner
            unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
            // A darker lower half under the border makes the panel read as raised.
            Color4B c = inside(x, y, w, h, kBorder) ? colours.fill : colours.border;
            const int shade = y > h / 2 && inside(x, y, w, h, kBorder) ? 18 : 0;
            // Stopping at 0 keeps a dark channel from wrapping round to a bright one.
            p[0] = static_cast<unsigned char>(c.r > shade ? c.r - shade : 0);
            p[1] = static_cast<unsigned char>(c.g > shade ? c.g - shade : 0);
            p[2] = static_cast<unsigned char>(c.b > shade ? c.b - shade : 0);
            p[3] = 255;
        }
    }
    Image* image = Image::create();
    if (!image->initWithRawData(rgba.data(), w, h, true)) return nullptr;
    return cache->addImage(image, key);
}

MenuItemSprite* ShowcaseButton::create(const std::string& title, const std::string& caption,
                                       const Size& size, Ref* target, SEL_MenuHandler selector) {
    Sprite* normal = Sprite::createWithTexture(panelTexture(size, Look::Normal));
    Sprite* pressed = Sprite::createWithTexture(panelTexture(size, Look::Pressed));
    if (!normal || !pressed) return nullptr;
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, target, selector);
    if (!item) return nullptr;

    // Without a caption (a tab) the title sits in the middle, else both start at the left.
    const float left = 10;
    if (caption.empty()) {
        LabelTTF* titleLabel = LabelTTF::create(title, kFont, 13);
        titleLabel->setPosition(Point(size.width / 2, size.height / 2));
        item->addChild(titleLabel, 1);
    } else {
        LabelTTF* titleLabel = LabelTTF::create(title, kFont, 15);
        // Anchored at the middle of its left edge, so text of any length starts at the same x.
        titleLabel->setAnchorPoint(Point(0, 0.5f));
        titleLabel->setPosition(Point(left, size.height - 13));
        item->addChild(titleLabel, 1);
        LabelTTF* captionLabel = LabelTTF::create(caption, kFont, 10);
        captionLabel->setAnchorPoint(Point(0, 0.5f));
        captionLabel->setPosition(Point(left, 11));
        captionLabel->setColor(Color3B(205, 215, 235));
        item->addChild(captionLabel, 1);
    }
    return item;
}
