#include "showcase/ShowcaseOutput.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "framework/bridge/VokAlertDialogManager.h"

using namespace stage;

namespace {

const char* const kFont = "Helvetica";
constexpr float kBarHeight = 8;
constexpr float kBox = 96;  // the picture box's side
constexpr float kMargin = 6;

}  // namespace

ShowcaseOutput* ShowcaseOutput::create() {
    auto* output = new ShowcaseOutput();
    if (!output->init()) {
        delete output;
        return nullptr;
    }
    output->autorelease();
    return output;
}

bool ShowcaseOutput::init() {
    if (!Node::init()) return false;
    setContentSize(Size(kWidth, kHeight));
    addChild(ColorLayer::create(Color4B(24, 30, 46, 255), kWidth, kHeight));

    // The progress bar along the top: a dark track and a light fill from its left end.
    const Point barOrigin(kMargin, kHeight - kMargin - kBarHeight);
    ColorLayer* track = ColorLayer::create(Color4B(10, 12, 20, 255), kBarWidth, kBarHeight);
    track->setPosition(barOrigin);
    addChild(track);
    progressFill_ = ColorLayer::create(Color4B(120, 210, 140, 255), 0, kBarHeight);
    progressFill_->setPosition(barOrigin);
    progressFill_->setTag(kTagProgressFill);
    addChild(progressFill_);

    // The status text fills the left part under the bar, top-aligned, wrapped.
    const Size textArea(kWidth - kBox - 3 * kMargin, kHeight - kBarHeight - 3 * kMargin);
    status_ = LabelTTF::create("Choose a page above, then tap a button", kFont, 11, textArea,
                               TextAlignment::Left);
    status_->setAnchorPoint(Point(0, 1));
    status_->setPosition(Point(kMargin, kHeight - kBarHeight - 2 * kMargin));
    status_->setTag(kTagStatus);
    addChild(status_);

    // The picture box at the bottom right, a frame around whatever a service shows.
    ColorLayer* frame = ColorLayer::create(Color4B(60, 70, 96, 255), kBox + 4, kBox + 4);
    frame->setPosition(Point(kWidth - kMargin - kBox - 2, kMargin - 2));
    addChild(frame);
    ColorLayer* box = ColorLayer::create(Color4B(12, 14, 22, 255), kBox, kBox);
    box->setPosition(Point(kWidth - kMargin - kBox, kMargin));
    addChild(box);
    pictureBox_ = Node::create();
    pictureBox_->setPosition(Point(kWidth - kMargin - kBox / 2, kMargin + kBox / 2));
    addChild(pictureBox_);
    return true;
}

void ShowcaseOutput::setStatus(const std::string& text) {
    status_->setString(text);
}

const std::string& ShowcaseOutput::getStatus() const {
    return status_->getString();
}

void ShowcaseOutput::setProgress(float fraction) {
    if (!(fraction >= 0)) fraction = 0;
    if (fraction > 1) fraction = 1;
    progressFill_->setContentSize(Size(kBarWidth * fraction, kBarHeight));
}

void ShowcaseOutput::showPicture(Node* picture) {
    pictureBox_->removeAllChildren();
    if (!picture) return;
    const Size size = picture->getContentSize();
    const float longest = std::max(size.width, size.height);
    if (longest > kBox) picture->setScale(kBox / longest);
    picture->setPosition(Point(0, 0));
    picture->setTag(kTagPicture);
    pictureBox_->addChild(picture);
}

bool ShowcaseOutput::showPictureFile(const std::string& path) {
    // A file picked or downloaded again under the same name must not show the old pixels.
    TextureCache::getInstance()->removeTextureForKey(path);
    Sprite* sprite = path.empty() ? nullptr : Sprite::create(path);
    showPicture(sprite);
    return sprite != nullptr;
}

void ShowcaseOutput::showError(const std::string& title, const std::string& message) {
    setStatus(title);
    VokLib::VokAlertDialogManager::sharedManager()->showDialogWithTitle(title, message);
}

std::string ShowcaseOutput::unwritable(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path probe = fs::path(folder) / ".showcase-write-check";
    std::ofstream(probe) << "x";
    if (!fs::exists(probe, error)) return "The folder " + folder + " cannot be written";
    fs::remove(probe, error);
    return "";
}

std::string ShowcaseOutput::because(const std::string& cause, const std::string& said) {
    return cause.empty() ? said : cause + ". " + said;
}
