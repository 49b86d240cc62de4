#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace stage {
class ColorLayer;
class LabelTTF;
}  // namespace stage

// The panel at the foot of the showcase where every service shows its answer: a status
// text of a few lines, a progress bar for transfers, and a picture box on the right for
// what a service draws or picks. Shared by all pages. GL thread only.
class ShowcaseOutput : public stage::Node {
  public:
    // Tags of the nodes a script or a test looks for in a dump.
    enum Tag { kTagStatus = 10, kTagProgressFill = 11, kTagPicture = 14 };
    // The panel's size in points; it is placed with its bottom left corner at its position.
    static constexpr float kWidth = 304;
    static constexpr float kHeight = 142;
    static constexpr float kBarWidth = 240;

    static ShowcaseOutput* create();
    bool init() override;

    void setStatus(const std::string& text);
    const std::string& getStatus() const;
    // Fraction 0 to 1 of the progress bar.
    void setProgress(float fraction);
    // Shows the node in the picture box, scaled down to fit, in place of what was there;
    // null empties the box.
    void showPicture(stage::Node* picture);
    // Shows the image file in the picture box; false (box emptied) when it cannot be read.
    bool showPictureFile(const std::string& path);

  private:
    ShowcaseOutput() = default;

    stage::LabelTTF* status_ = nullptr;
    stage::ColorLayer* progressFill_ = nullptr;
    stage::Node* pictureBox_ = nullptr;
};
