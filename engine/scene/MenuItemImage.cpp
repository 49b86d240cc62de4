/*
 * Loads up to two image files into sprites and leaves the rest to the sprite item's set-up. No
 * disabled image is passed, so a disabled item shows its normal one.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace stage {

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage) {
    return create(normalImage, selectedImage, nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, Ref* target,
                                     SEL_MenuHandler selector) {
    Sprite* normal = Sprite::create(normalImage);
    // Checked before the item is allocated, so a failed load leaves no half-built item behind.
    if (!normal) return nullptr;
    // A missing selected image leaves the item showing its normal one.
    Sprite* selected = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
    auto* item = new MenuItemImage();
    item->initWithNormalSprite(normal, selected, nullptr, target, selector);
    item->autorelease();
    return item;
}

}  // namespace stage
