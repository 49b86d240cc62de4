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
    // A service failed: the status says what failed, and an error dialog (the framework's
    // dialog with an OK button) carries the whole message, in words a user can act on.
    void showError(const std::string& title, const std::string& message);
    // "The folder F cannot be written" when no file can be made in it (it is made if
    // missing), else "": on a desktop, a data folder that cannot be written is what most
    // often makes a download or a zip fail.
    static std::string unwritable(const std::string& folder);
    // The cause, when there is one, before what the service itself said.
    static std::string because(const std::string& cause, const std::string& said);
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
