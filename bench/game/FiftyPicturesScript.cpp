// Prints a script for the headless runner that plays all 50 pictures in a row through
// the game's own screens: the title's level button, the menu's next-page button and
// flicks, the thumbnail, every dot in order (from KiroUtil::getPositionList), the
// result's title button, and on to the next picture.
//
// The times come from a dry run of the same touches in this process, on the same
// fixed 1/60 s step: each touch is placed a margin after the moment the game is ready
// for it, shifted by the runner's splash (4.7 s before the title enters).
//
//   SDL_VIDEODRIVER=offscreen ./build-bench/bench/fifty_pictures_script > fifty.txt
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "game/GameStage.h"
#include "game/Pictures.h"
#include "game/catalogue/KiroPosition.h"
#include "game/catalogue/KiroUtil.h"
#include "game/menu/KiroMenuCategoryLayer.h"
#include "game/menu/KiroMenuItem.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroMainLayer.h"
#include "game/title/KiroTitleCreditLayer.h"

namespace {

using Finger = bench::GameStage::Finger;

// The runner shows the splash (two images with their fades) before the title.
const double kSplashSeconds = 4.7;
// Where the title puts its Lv1, Lv2 and Lv3 buttons.
const stage::Point kLevelButtons[3] = {{73, 108}, {162, 108}, {251, 108}};
// The title's buttons have faded in 4.1 s after it entered.
const double kTitleReady = 4.5;

template <class T>
T* runningLayer() {
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

stage::Point worldPosition(const stage::Node* node) {
    const stage::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Runs the touches in this process and writes them as script lines at the runner's times.
class Recorder {
  public:
    explicit Recorder(bench::GameStage& stage) : stage_(stage) {}

    void tap(const stage::Point& p) {
        std::printf("%.3f tap %.1f %.1f\n", now(), p.x, p.y);
        touch(Finger::Down, p);
        touch(Finger::Up, p);
    }
    // Down, a move of the finger and up, three frames apart.
    void flick(const stage::Point& from, const stage::Point& to) {
        std::printf("%.3f down 0 %.1f %.1f\n", now(), from.x, from.y);
        touch(Finger::Down, from);
        wait(2);
        std::printf("%.3f move 0 %.1f %.1f\n", now(), to.x, to.y);
        touch(Finger::Move, to);
        wait(2);
        std::printf("%.3f up 0 %.1f %.1f\n", now(), to.x, to.y);
        touch(Finger::Up, to);
    }
    // Steps until ready() holds (false after `limit` seconds), then `margin` seconds more.
    bool waitFor(const std::function<bool()>& ready, double limit, double margin) {
        for (int f = 0; !ready(); ++f) {
            if (f * bench::GameStage::kStep > limit) return false;
            wait(1);
        }
        wait(static_cast<int>(margin / bench::GameStage::kStep + 0.5));
        return true;
    }
    void wait(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    double now() const { return kSplashSeconds + frames_ * bench::GameStage::kStep; }

  private:
    void touch(Finger finger, const stage::Point& p) {
        stage_.frameWithTouch(finger, p);
        ++frames_;
    }
    void step() {
        stage_.frame();
        ++frames_;
    }

    bench::GameStage& stage_;
    long frames_ = 0;
};

bool fail(const char* what, int itemCode) {
    std::fprintf(stderr, "picture %d: %s\n", itemCode, what);
    return false;
}

bool playOne(Recorder& rec, const bench::Picture& picture, int number) {
    std::printf("# picture %d: item %d, category %d, level %d, %d dots\n", number, picture.itemCode,
                picture.categoryId, picture.level, picture.dots);
    rec.tap(kLevelButtons[picture.level]);
    KiroMenuLayer* menu = nullptr;
    if (!rec.waitFor([&] { return (menu = runningLayer<KiroMenuLayer>()) != nullptr; }, 5, 1.0))
        return fail("the menu never came", picture.itemCode);

    // To the category's page, one next-page tap at a time.
    int page = -1;
    for (std::size_t i = 0; i < menu->getPages()->count(); ++i)
        if (menu->getPages()->at<KiroMenuCategoryLayer>(i)->getCategoryId() == picture.categoryId)
            page = static_cast<int>(i);
    if (page < 0) return fail("no menu page shows it", picture.itemCode);
    while (menu->getCurrentPage() < page) {
        const int before = menu->getCurrentPage();
        rec.tap(worldPosition(menu->getNextButton()));
        if (!rec.waitFor([&] { return menu->getCurrentPage() != before && !menu->getIsLockMove(); },
                         3, 0.3))
            return fail("the next page never came", picture.itemCode);
    }
    // Down the grid until the thumbnail's row is the second one on screen.
    auto* grid = menu->getPages()->at<KiroMenuCategoryLayer>(static_cast<std::size_t>(page));
    KiroMenuItem* thumbnail = nullptr;
    int index = 0;
    for (std::size_t k = 0; k < grid->getItems()->count(); ++k) {
        auto* item = grid->getItems()->at<KiroMenuItem>(k);
        if (item->getItemCode() == picture.itemCode) {
            thumbnail = item;
            index = static_cast<int>(k);
        }
    }
    if (!thumbnail) return fail("not on its menu page", picture.itemCode);
    for (int row = 2; row <= index / 2; ++row) {
        const float y = worldPosition(thumbnail).y;
        rec.flick(stage::Point(160, 240), stage::Point(160, 300));
        if (!rec.waitFor([&] { return worldPosition(thumbnail).y != y && !menu->getIsLockMove(); },
                         3, 0.3))
            return fail("the grid never scrolled", picture.itemCode);
    }
    rec.tap(worldPosition(thumbnail));

    KiroMainLayer* play = nullptr;
    if (!rec.waitFor([&] { return (play = runningLayer<KiroMainLayer>()) != nullptr; }, 5, 0) ||
        !rec.waitFor([&] { return play->isTouchEnabled(); }, 10, 0.5))
        return fail("the picture never took touches", picture.itemCode);
    // The layout is autoreleased: keep its points, frames drain the pool.
    std::vector<stage::Point> dots;
    for (stage::Ref* entry : *KiroUtil::getPositionList(picture.itemCode))
        dots.push_back(static_cast<KiroPosition*>(entry)->getDotPosition());
    for (unsigned i = 0; i < dots.size(); ++i) {
        rec.tap(dots[i]);
        if (!rec.waitFor([&] { return play->getNextIndex() > i; }, 3, 0.2))
            return fail("a dot was not taken", picture.itemCode);
    }
    if (!rec.waitFor([&] { return play->getResultMenu()->isVisible(); }, 15, 0.5))
        return fail("no result buttons", picture.itemCode);
    rec.tap(worldPosition(play->getTitleButton()));
    if (!rec.waitFor([] { return runningLayer<KiroTitleCreditLayer>() != nullptr; }, 5,
                     kTitleReady))
        return fail("the title never came back", picture.itemCode);
    return true;
}

}  // namespace

int main() {
    bench::GameStage stage;
    if (!stage.open()) {
        std::fprintf(stderr, "no GL surface: %s\n", stage.error().c_str());
        return 1;
    }
    Recorder rec(stage);
    std::printf(
        "# All 50 pictures in a row through title, menu, play and result.\n"
        "# Generated by fifty_pictures_script; times are the runner's clock.\n");
    stage::Director::getInstance()->runWithScene(KiroTitleCreditLayer::scene());
    rec.wait(static_cast<int>(kTitleReady / bench::GameStage::kStep + 0.5));
    int number = 0;
    for (const bench::Picture& picture : bench::menuPictures()) {
        if (!playOne(rec, picture, ++number)) return 1;
    }
    std::printf("# the last picture was left; the title shows from here\n");
    std::fprintf(stderr, "50 pictures; run the runner for --seconds %.0f\n", rec.now() + 2);
    return 0;
}
