// All 50 pictures played in a row, in this process, through the game's own flow: the
// title's level button (a touch), the menu's thumbnail (the handler a thumbnail tap
// calls), every dot tapped in order, the result, the title button (a touch), and on to
// the next picture. After each picture, back on the title once its buttons show,
// prints the resident memory, the textures the cache holds, the textures alive at all
// and the effects the game has preloaded and not unloaded. Ends with the peak (VmHWM).
// On every screen (menu, play, result, title) it also compares the textures alive with
// the distinct images they hold: a file decoded into two live textures counts twice in
// the first and once in the second.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/CpuPinning.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Array.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/GameStage.h"
#include "game/Pictures.h"
#include "game/menu/KiroMenuCategoryLayer.h"
#include "game/menu/KiroMenuItem.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroDot.h"
#include "game/play/KiroMainLayer.h"
#include "game/title/KiroTitleCreditLayer.h"

namespace {

// Where the title puts its Lv1, Lv2 and Lv3 buttons, and the result's title button.
const stage::Point kLevelButtons[3] = {{73, 108}, {162, 108}, {251, 108}};
const stage::Point kResultTitleButton(160, 201);
// The title's buttons have faded in 4.1 s after it entered.
const double kTitleReady = 4.5;

// The layer of the scene on the stage when it is a T (not while a fade runs).
template <class T>
T* runningLayer() {
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

// Textures alive now against the distinct images they hold, in bytes of RGBA (4 a pixel).
// Textures not made from a file (labels, render textures) are each their own image.
struct TextureCensus {
    std::size_t alive = 0, distinct = 0;
    double aliveBytes = 0, distinctBytes = 0;
    double ratio() const { return distinctBytes > 0 ? aliveBytes / distinctBytes : 1.0; }

    static TextureCensus now() {
        TextureCensus c;
        std::set<std::string> files;
        for (stage::Texture2D* t : stage::Texture2D::liveTextures()) {
            const double bytes = 4.0 * t->getPixelsWide() * t->getPixelsHigh();
            ++c.alive;
            c.aliveBytes += bytes;
            if (t->getPath().empty() || files.insert(t->getPath()).second) {
                ++c.distinct;
                c.distinctBytes += bytes;
            }
        }
        return c;
    }
};

// Called on each screen once it has settled, with the screen's name.
using CensusCall = std::function<void(const char*)>;

// Plays one picture from the title's buttons back to the title's buttons; false and a
// message on stderr when a step never happens.
bool playOne(bench::GameStage& stage, const bench::Picture& picture, const CensusCall& census) {
    stage.tap(kLevelButtons[picture.level]);
    KiroMenuLayer* menu = nullptr;
    if (!stage.runUntil([&] { return (menu = runningLayer<KiroMenuLayer>()) != nullptr; }, 5)) {
        std::fprintf(stderr, "level %d: the menu never came\n", picture.level);
        return false;
    }
    stage.run(1.5);
    census("menu");
    KiroMenuCategoryLayer* page = nullptr;
    int index = -1;
    for (std::size_t i = 0; i < menu->getPages()->count(); ++i) {
        auto* candidate = menu->getPages()->at<KiroMenuCategoryLayer>(i);
        if (candidate->getCategoryId() != picture.categoryId) continue;
        page = candidate;
        for (std::size_t k = 0; k < page->getItems()->count(); ++k)
            if (page->getItems()->at<KiroMenuItem>(k)->getItemCode() == picture.itemCode)
                index = static_cast<int>(k);
    }
    if (!page || index < 0) {
        std::fprintf(stderr, "picture %d is not on its menu page\n", picture.itemCode);
        return false;
    }
    page->_tapMenuItem(index);

    KiroMainLayer* play = nullptr;
    if (!stage.runUntil([&] { return (play = runningLayer<KiroMainLayer>()) != nullptr; }, 5) ||
        !stage.runUntil([&] { return play->isTouchEnabled(); }, 10)) {
        std::fprintf(stderr, "picture %d never took touches\n", picture.itemCode);
        return false;
    }
    census("play");
    const unsigned n = static_cast<unsigned>(play->getDots()->count());
    for (unsigned i = 0; i < n; ++i) {
        stage.tap(play->getDots()->at<KiroDot>(i)->getPosition());
        if (!stage.runUntil([&] { return play->getNextIndex() > i; }, 3)) {
            std::fprintf(stderr, "picture %d: dot %u was not taken\n", picture.itemCode, i + 1);
            return false;
        }
    }
    if (!stage.runUntil([&] { return play->getResultMenu()->isVisible(); }, 15)) {
        std::fprintf(stderr, "picture %d: no result buttons\n", picture.itemCode);
        return false;
    }
    census("result");
    stage.tap(kResultTitleButton);
    if (!stage.runUntil([] { return runningLayer<KiroTitleCreditLayer>() != nullptr; }, 5)) {
        std::fprintf(stderr, "picture %d: the title never came back\n", picture.itemCode);
        return false;
    }
    stage.run(kTitleReady);
    census("title");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    bench::GameStage stage;
    if (!stage.open()) {
        std::fprintf(stderr, "no GL surface: %s\n", stage.error().c_str());
        return 1;
    }
    // Effects preloaded and not unloaded, as the game asked for them.
    std::set<std::string> loadedEffects;
    stage::AudioEngine::setObserver([&](const stage::AudioEvent& e) {
        if (e.kind == stage::AudioEvent::Kind::EffectPreload) loadedEffects.insert(e.path);
        if (e.kind == stage::AudioEvent::Kind::EffectUnload) loadedEffects.erase(e.path);
    });
    auto report = [&](const char* when) {
        std::printf(
            "%-16s resident %6ld kB  cached textures %2zu  live textures %2zu  "
            "loaded effects %2zu\n",
            when, bench::residentKb(), stage::TextureCache::getInstance()->getTextureCount(),
            stage::Texture2D::liveTextures().size(), loadedEffects.size());
    };

    // Per screen, the census with the highest ratio over all pictures.
    std::vector<std::string> screens;
    std::map<std::string, TextureCensus> worst;
    const CensusCall census = [&](const char* screen) {
        TextureCensus c = TextureCensus::now();
        if (!worst.count(screen)) {
            screens.push_back(screen);
            worst[screen] = c;
        } else if (c.ratio() > worst[screen].ratio()) {
            worst[screen] = c;
        }
    };

    stage::Director::getInstance()->runWithScene(KiroTitleCreditLayer::scene());
    stage.run(kTitleReady);
    std::printf("50 pictures in a row, in-process, 640x960, 1/60 s steps\n");
    report("title");
    census("title");
    const std::vector<bench::Picture> pictures = bench::menuPictures();
    int played = 0;
    std::vector<long> resident;
    for (const bench::Picture& picture : pictures) {
        if (!playOne(stage, picture, census)) return 1;
        ++played;
        char when[32];
        std::snprintf(when, sizeof when, "picture %2d (#%d)", played, picture.itemCode);
        report(when);
        resident.push_back(bench::residentKb());
    }
    // Growth shows as a later ten that sits above the first ten.
    auto meanOf = [&](std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + 10; ++i) sum += resident[i];
        return sum / 10;
    };
    std::printf("mean resident after pictures 1-10: %.0f kB, after pictures 41-50: %.0f kB\n",
                meanOf(0), meanOf(resident.size() - 10));
    std::printf("pictures played: %d; peak resident (VmHWM) %ld kB\n", played,
                bench::peakResidentKb());
    std::printf(
        "textures alive against the distinct images they hold, worst picture per screen:\n");
    double worstRatio = 0;
    for (const std::string& screen : screens) {
        const TextureCensus& c = worst[screen];
        std::printf("  %-7s %2zu textures %6.1f MB, %2zu distinct images %6.1f MB: %.2fx\n",
                    screen.c_str(), c.alive, c.aliveBytes / 1e6, c.distinct, c.distinctBytes / 1e6,
                    c.ratio());
        worstRatio = std::max(worstRatio, c.ratio());
    }
    std::printf("target at most 1.3x on every screen: %s\n", worstRatio <= 1.3 ? "met" : "MISSED");
    stage::AudioEngine::setObserver({});
    return played == 50 ? 0 : 2;
}
