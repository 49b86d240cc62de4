// Prints a script for the headless runner that plays all 50 pictures in a row through
// the game's own screens: the title's level button, the menu's next-page button and
// flicks, the thumbnail, every dot in order (from KiroUtil::getPositionList), the
// result's title button, and on to the next picture.
//
// The times come from a dry run of the same touches in this process, on the same
// fixed 1/60 s step (bench/game/ScriptRecorder): each touch is placed a margin after the
// moment the game is ready for it, shifted by the runner's splash (4.7 s before the
// title enters).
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
#include "game/ScriptRecorder.h"
#include "game/catalogue/KiroPosition.h"
#include "game/catalogue/KiroUtil.h"
#include "game/menu/KiroMenuCategoryLayer.h"
#include "game/menu/KiroMenuItem.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroMainLayer.h"
#include "game/title/KiroTitleCreditLayer.h"

namespace {

using bench::kTitleReady;
using bench::runningLayer;
using bench::worldPosition;
using Recorder = bench::ScriptRecorder;

bool fail(const char* what, int itemCode) {
    std::fprintf(stderr, "picture %d: %s\n", itemCode, what);
    return false;
}

bool playOne(Recorder& rec, const bench::Picture& picture, int number) {
    rec.comment("picture " + std::to_string(number) + ": item " + std::to_string(picture.itemCode) +
                ", category " + std::to_string(picture.categoryId) + ", level " +
                std::to_string(picture.level) + ", " + std::to_string(picture.dots) + " dots");
    rec.tap(bench::kLevelButtons[picture.level]);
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
    Recorder rec(stage, stdout);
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
