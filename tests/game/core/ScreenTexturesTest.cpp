// Which textures each screen keeps alive: what it draws, plus, while it leads to the next
// screen, what that one was decoded ahead for; nothing of the screen before.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Menu.h"
#include "game/menu/KiroMenuCategoryLayer.h"
#include "game/menu/KiroMenuItem.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroDot.h"
#include "game/play/KiroMainLayer.h"
#include "game/title/KiroTitleCreditLayer.h"
#include "support/GameStageTest.h"

namespace {

using Files = std::set<std::string>;

// A screen's textures once it has settled: those it draws, and the few small ones it holds
// for later (a pressed image, the result's banner, the lines before they grow).
struct Screen {
    Files drawn, held;
    Files all() const {
        Files files = drawn;
        files.insert(held.begin(), held.end());
        return files;
    }
};

const Screen kTitle = {
    {"kiro_tc_background.png", "kiro_ouchi.png", "kiro_ouchi_btn.png", "kiro_tc_buttons.png",
     "kiro_tc_title.png", "tavi/tavi_cr.png", "tavi/tavi_rogo.png", "tavi/bnr_top.png"},
    {"tavi/bnr_top_on.png"}};
const Screen kMenuOfLevel0 = {
    {"kiro_mn_background.png", "kiro_mn_bar.png", "kiro_mn_thumb_lv1.png"},
    // the pages' backdrop, never shown, in 16-bit texels
    {"kiro_mn_clear.png"}};
// The first picture of level 0 while its dots are being connected, and once complete.
const Screen kPlaying = {{"kiro_01_1.png", "kiro_ma_dot.png", "kiro_ma_dialog_back.png"},
                         {"kiro_ma_line_b.png", "tavi/bnr_clear.png", "tavi/bnr_clear_on.png"}};
const Screen kResult = {{"kiro_01_1.png", "kiro_01_2.png", "kiro_ma_dot.png", "tavi/bnr_clear.png",
                         "kiro_ma_buttons.png", "kiro_ma_white.png"},
                        {"kiro_ma_line_b.png", "tavi/bnr_clear_on.png"}};

Files unionOf(const Files& a, const Files& b) {
    Files all = a;
    all.insert(b.begin(), b.end());
    return all;
}

// The image file of a texture loaded from the game's images.
std::string fileOf(const std::string& path) {
    const std::string folder = "Kiro/images/";
    const size_t at = path.find(folder);
    return at == std::string::npos ? path : path.substr(at + folder.size());
}

double bytesOf(const stage::Texture2D* texture) {
    const double texel =
        texture->getPixelFormat() == stage::Texture2D::PixelFormat::RGBA4444 ? 2 : 4;
    return texture->getPixelsWide() * texture->getPixelsHigh() * texel;
}

// The textures of files alive now, and those the last frame drew.
struct Census {
    Files alive, drawn;
    double aliveBytes = 0, drawnBytes = 0;

    static Census now() {
        const std::vector<unsigned>& drawn = stage::Renderer::getInstance()->getDrawnTextures();
        Census c;
        for (stage::Texture2D* texture : stage::Texture2D::liveTextures()) {
            if (texture->getPath().empty()) continue;  // labels and blank textures
            const std::string file = fileOf(texture->getPath());
            c.alive.insert(file);
            c.aliveBytes += bytesOf(texture);
            if (std::find(drawn.begin(), drawn.end(), texture->getName()) != drawn.end()) {
                c.drawn.insert(file);
                c.drawnBytes += bytesOf(texture);
            }
        }
        return c;
    }
};

class ScreenTexturesTest : public kirotest::GameStageTest {
  protected:
    void SetUp() override {
        GameStageTest::SetUp();
        stage::Renderer::getInstance()->setNotingDrawnTextures(true);
    }
    void TearDown() override {
        stage::Renderer::getInstance()->setNotingDrawnTextures(false);
        GameStageTest::TearDown();
    }

    // On a screen that has settled: alive are exactly the screen's files, those it draws
    // drawn in the last frame, and by bytes at most 1.3 times what that frame drew.
    static void expectSettled(const char* name, const Screen& screen) {
        SCOPED_TRACE(name);
        const Census c = Census::now();
        EXPECT_EQ(c.alive, screen.all());
        for (const std::string& file : screen.drawn)
            EXPECT_TRUE(c.drawn.count(file)) << file << " not drawn";
        EXPECT_LE(c.aliveBytes, 1.3 * c.drawnBytes);
    }
    // While a screen leads to the next: nothing alive but the two screens' files.
    static void expectBetween(const char* when, const Screen& screen, const Files& next) {
        SCOPED_TRACE(when);
        const Files allowed = unionOf(screen.all(), next);
        for (const std::string& file : Census::now().alive)
            EXPECT_TRUE(allowed.count(file)) << file << " alive";
    }

    void connectAllDots(KiroMainLayer* play) {
        const unsigned n = static_cast<unsigned>(play->getDots()->count());
        for (unsigned i = 0; i < n; ++i) {
            stage::Point p = play->getDots()->at<KiroDot>(i)->getPosition();
            driver->tap(p.x, p.y);
            driver->runFor(0.9);
        }
    }
};

TEST_F(ScreenTexturesTest, EachScreenKeepsAliveWhatItDrawsAndWhatTheNextWasDecodedFor) {
    startScene(KiroTitleCreditLayer::scene());
    driver->runUntil(4.5);
    expectSettled("title", kTitle);

    driver->tap(73, 108);  // Lv1
    for (int frame = 0; frame < 60; frame += 10) {
        driver->step(10);
        expectBetween("title to menu", kTitle, kMenuOfLevel0.all());
    }
    driver->runFor(1.0);
    auto* menu = driver->currentLayer<KiroMenuLayer>();
    ASSERT_NE(menu, nullptr);
    expectSettled("menu", kMenuOfLevel0);

    menu->getPages()->at<KiroMenuCategoryLayer>(0)->_tapMenuItem(0);
    for (int frame = 0; frame < 90; frame += 10) {
        driver->step(10);
        expectBetween("menu to play", kMenuOfLevel0,
                      unionOf(kPlaying.all(), {"kiro_ma_buttons.png"}));
    }
    auto* play = driver->currentLayer<KiroMainLayer>();
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->getItemCode(), 0);
    ASSERT_TRUE(driver->runUntil([&] { return play->isTouchEnabled(); }, 600));
    driver->step();
    expectSettled("playing", kPlaying);

    connectAllDots(play);
    ASSERT_TRUE(driver->runUntil([&] { return play->getResultMenu()->isVisible(); }, 900));
    driver->step();
    expectSettled("result", kResult);

    driver->tap(160, 201);  // back to the title
    for (int frame = 0; frame < 60; frame += 10) {
        driver->step(10);
        expectBetween("result to title", kResult, kTitle.all());
    }
    driver->runFor(4.5);
    ASSERT_NE(driver->currentLayer<KiroTitleCreditLayer>(), nullptr);
    expectSettled("title again", kTitle);
}

}  // namespace
