#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/LabelTTF.h"

namespace stage {
class MenuItemLabel;
}  // namespace stage

// Factories of text labels and label menu items in the framework's font. Each returns a
// new autoreleased object (null text reads as ""). GL thread only.
class VokLabelUtils {
  public:
    VokLabelUtils() = delete;

    // The framework's font, "Helvetica" (resolved through fontconfig).
    static const std::string fontName;

    // A size-20 label.
    static stage::LabelTTF* createTitleLabel(const char* text);
    // A size-16 label.
    static stage::LabelTTF* createEtcLabel(const char* text);
    // A label of the given size.
    static stage::LabelTTF* createEtcLabel(const char* text, int size);
    // A label laid out in a box of the given dimensions (points) with the alignment.
    static stage::LabelTTF* createEtcLabel(const char* text, int size,
                                           const stage::Size& dimensions,
                                           stage::TextAlignment alignment);
    // A size-16 label in the colour, in a menu item that calls the selector on the target
    // when tapped.
    static stage::MenuItemLabel* createMenuItemLabel(const char* text, stage::Ref* target,
                                                     stage::SEL_MenuHandler selector,
                                                     const stage::Color3B& color);
    // The same in white.
    static stage::MenuItemLabel* createMenuItemLabel(const char* text, stage::Ref* target,
                                                     stage::SEL_MenuHandler selector);
};
