#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace stage {
class MenuItemSprite;
class Texture2D;
}  // namespace stage

// The showcase's buttons: a rounded panel that lightens while the finger is on it, a title
// and, under it, a short caption saying what the button shows. The panels are drawn pixel
// by pixel once per size and kept as PNG files in the download cache, so the texture cache
// can rebuild them after a lost GL context. GL thread only.
class ShowcaseButton {
  public:
    ShowcaseButton() = delete;

    // A button of the given size in points (the menu item's touch area) calling the
    // selector on the target when tapped. An empty caption centres the title.
    static stage::MenuItemSprite* create(const std::string& title, const std::string& caption,
                                         const stage::Size& size, stage::Ref* target,
                                         stage::SEL_MenuHandler selector);

    // The panel image of the size in one of its looks, drawn in memory and kept in the
    // texture cache (no file: the showcase must work when the data folder cannot be
    // written); null when no texture could be made.
    enum class Look { Normal, Pressed, Chosen };
    static stage::Texture2D* panelTexture(const stage::Size& size, Look look);
};
