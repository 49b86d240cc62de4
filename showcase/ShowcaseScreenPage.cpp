#include "showcase/ShowcaseScreenPage.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "framework/util/VokCommonUtil.h"
#include "framework/util/VokLabelUtils.h"
#include "shell/core/AppBridge.h"
#include "shell/core/PemmoXCommonUtil.h"
#include "showcase/ShowcaseOutput.h"

using namespace stage;

namespace {

// "W x H (x, y)": a design size and the offset of the 320 x 480 base area in it.
std::string describeFit(const Point& offset) {
    const Size design = GLView::getInstance()->getDesignResolutionSize();
    char text[64];
    std::snprintf(text, sizeof text, "%.0fx%.0f (%.0f,%.0f)", design.width, design.height, offset.x,
                  offset.y);
    return text;
}

// The four colours of the pixel demo's quarters, and the size of its picture in pixels.
constexpr int kPixels = 32;
const Color4B kQuarters[4] = {Color4B(230, 60, 60, 255), Color4B(60, 180, 90, 255),
                              Color4B(60, 110, 230, 255), Color4B(250, 210, 60, 255)};

const Color4B& quarterOf(int x, int y) {
    return kQuarters[(x < kPixels / 2 ? 0 : 1) + (y < kPixels / 2 ? 0 : 2)];
}

std::string describeColour(const Color4B& c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
           std::to_string(c.a);
}

}  // namespace

bool ShowcaseScreenPage::init() {
    if (!ShowcasePage::init()) return false;
    addButton("Multi-resolution rules", "VokCommonUtil, PemmoXCommonUtil: design sizes",
              STAGE_MENU(ShowcaseScreenPage::btnMultiresoCallback));
    addButton("Make labels", "VokLabelUtils: a title and a smaller label",
              STAGE_MENU(ShowcaseScreenPage::btnLabelCallback));
    addButton("Draw with pixels", "VokCommonUtil: image to pixels to sprite, read back",
              STAGE_MENU(ShowcaseScreenPage::btnPixelsCallback));
    return true;
}

// The rules read the view's frame and set the design resolution from it. To show what
// they give on other devices the view is lent each frame in turn; the showcase's own
// frame and 320 x 480 design are put back before anything is drawn.
void ShowcaseScreenPage::btnMultiresoCallback(Ref*) {
    GLView* view = GLView::getInstance();
    const Size frame = view->getFrameSize();
    const Size design = view->getDesignResolutionSize();
    const Size devices[] = {Size(720, 1280), Size(640, 960), Size(768, 1024)};

    std::string text = "Portrait frame: game rule | framework rule";
    for (const Size& device : devices) {
        view->setFrameSize(device.width, device.height);
        const std::string game = describeFit(PemmoXCommonUtil::changeMultireso3rdForKiro(1));
        const std::string framework = describeFit(VokCommonUtil::changeMultireso3rdTate());
        char line[48];
        std::snprintf(line, sizeof line, "\n%.0fx%.0f: ", device.width, device.height);
        text += line + game + (game == framework ? ", both" : " | " + framework);
    }
    view->setFrameSize(1024, 768);
    text += "\nLandscape 1024x768: " + describeFit(VokCommonUtil::changeMultireso3rdYoko());

    view->setFrameSize(frame.width, frame.height);
    view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ShowAll);
    text += std::string("\nThis device: tablet ") + (AppBridge::isTablet() ? "yes" : "no") +
            ", natural orientation " + std::to_string(AppBridge::getDeviceNativeOrientation());
    output()->showPicture(nullptr);
    output()->setStatus(text);
}

void ShowcaseScreenPage::btnLabelCallback(Ref*) {
    // Both in the framework's font; the picture box shows them together.
    Node* labels = Node::create();
    LabelTTF* title = VokLabelUtils::createTitleLabel("Title");
    LabelTTF* small = VokLabelUtils::createEtcLabel("and more", 12);
    title->setPosition(Point(0, 12));
    small->setPosition(Point(0, -12));
    small->setColor(Color3B(250, 210, 60));
    labels->addChild(title);
    labels->addChild(small);
    output()->showPicture(labels);
    output()->setStatus("VokLabelUtils in " + VokLabelUtils::fontName + ": a title label of size " +
                        std::to_string(static_cast<int>(title->getFontSize())) +
                        " and one of size " +
                        std::to_string(static_cast<int>(small->getFontSize())));
}

void ShowcaseScreenPage::btnPixelsCallback(Ref*) {
    // Raw RGBA bytes as an image, row y at byte offset y * width * 4. getPixcels keeps
    // that order (pixels[x][y]) and the sprite puts pixels[x][0] along its bottom edge, so
    // row 0 is written here as the bottom row; a picture file, whose row 0 is its top,
    // would come out upside down.
    std::vector<unsigned char> rgba(size_t(kPixels) * kPixels * 4);
    for (int y = 0; y < kPixels; ++y) {
        for (int x = 0; x < kPixels; ++x) {
            const Color4B& c = quarterOf(x, y);
            unsigned char* p = &rgba[(size_t(y) * kPixels + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    Image* image = Image::create();
    if (!image->initWithRawData(rgba.data(), kPixels, kPixels, true))
        return output()->setStatus("The pixel image could not be made");

    // Columns of VokColor4B, one array per x.
    Array* pixels = VokCommonUtil::getPixcels(image);
    Sprite* sprite = VokCommonUtil::createSpriteWithPixcels(pixels, kPixels, kPixels);
    if (!sprite) return output()->setStatus("The pixel sprite could not be made");

    // Read back where each quarter lies (points of the sprite, origin bottom left; the
    // sprite is kPixels / 2 points wide at content scale 2).
    const float quarter = kPixels / 2 / 2.0f;
    const Color4B black(0, 0, 0, 255);
    const Color4B bottomLeft =
        VokCommonUtil::checkSpritePixcelColor(sprite, Point(quarter / 2, quarter / 2), black);
    const Color4B topRight =
        VokCommonUtil::checkSpritePixcelColor(sprite, Point(quarter * 1.5f, quarter * 1.5f), black);
    sprite->setScale(4);  // large enough to see in the picture box
    output()->showPicture(sprite);
    output()->setStatus("An image's " + std::to_string(pixels->count()) +
                        " columns of pixels as a " + std::to_string(kPixels) + " x " +
                        std::to_string(kPixels) + " sprite; read back: bottom left " +
                        describeColour(bottomLeft) + ", top right " + describeColour(topRight));
}
