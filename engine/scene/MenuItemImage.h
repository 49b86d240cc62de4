#pragma once

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace stage {

// A sprite menu item made from image files (loaded through the texture cache).
class MenuItemImage : public MenuItemSprite {
  public:
    // Null when the normal image cannot be loaded.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Ref* target, SEL_MenuHandler selector);
};

}  // namespace stage
