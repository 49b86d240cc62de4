#pragma once

#include "showcase/ShowcasePage.h"

// The page of screen and drawing helpers: the two multi-resolution rules (the game's and
// the framework's) on the frames of a few devices, with the host's tablet and orientation
// answers; the framework's label factories; and the pixel helpers, which build a sprite
// from an array of colours and read colours back from a drawn sprite. GL thread only.
class ShowcaseScreenPage : public ShowcasePage {
  public:
    bool init() override;
    const char* tabName() const override { return "Screen"; }

  private:
    friend class ShowcasePage;
    ShowcaseScreenPage() = default;

    void btnMultiresoCallback(stage::Ref* sender);
    void btnLabelCallback(stage::Ref* sender);
    void btnPixelsCallback(stage::Ref* sender);
};
