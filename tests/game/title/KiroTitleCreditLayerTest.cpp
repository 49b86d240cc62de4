#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/base/Array.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroMainLayer.h"
#include "game/title/KiroTitleCreditLayer.h"
#include "support/GameStageTest.h"
#include "support/StageDriver.h"
#include "support/TempDir.h"

namespace {

using kirotest::GameStageTest;
using kirotest::StageDriver;

const char* const kClick = "Kiro/sounds/kiro_buttonclick.mp3";

// Button centres on the screen (design points).
const stage::Point kLv[3] = {stage::Point(73, 108), stage::Point(162, 108), stage::Point(251, 108)};
const stage::Point kHelp(77, 462);
const stage::Point kFA(160, 98);
const stage::Point kBanner(160, 43);
// The help-back button sits at x = 340 on the layer, 20 once the help page is on screen.
const stage::Point kHelpBackOnScreen(20, 460);

class TitleTest : public GameStageTest {
  protected:
    KiroTitleCreditLayer* title() { return driver->currentLayer<KiroTitleCreditLayer>(); }
    // Past the entry sequence: the menus are shown at 3.3 s and fully in at 4.1 s.
    void startNormalTitleAndWait() {
        startScene(KiroTitleCreditLayer::scene());
        driver->runUntil(4.2f);
    }
    int clicks() const { return static_cast<int>(driver->effectTimes(kClick).size()); }
};

TEST_F(TitleTest, EntrySequencePlaysJingleThenTitleCallAndShowsMenusAt3_3s) {
    startScene(KiroTitleCreditLayer::scene());
    driver->runUntil(4.2f);
    std::vector<double> jingle = driver->effectTimes("kiro_tc_jingle.mp3");
    std::vector<double> call = driver->effectTimes("kiro_tc_titlecall.mp3");
    ASSERT_EQ(jingle.size(), 1u);
    ASSERT_EQ(call.size(), 1u);
    EXPECT_NEAR(call[0] - jingle[0], 1.8f, StageDriver::kFrame * 1.5f);
    // The title has no music of its own.
    EXPECT_EQ(driver->countMusic(stage::AudioEvent::MusicOp::Play), 0);
}

TEST_F(TitleTest, NothingReactsDuringTheFirst3_3Seconds) {
    startScene(KiroTitleCreditLayer::scene());
    KiroTitleCreditLayer* layer = title();
    // Each tap takes two frames: the last round ends before 3.3 s.
    for (float t : {0.2f, 1.0f, 2.0f, 3.1f}) {
        driver->runUntil(t);
        for (const stage::Point& p : {kLv[0], kLv[1], kLv[2], kHelp, kBanner})
            driver->tap(p.x, p.y);
    }
    ASSERT_LT(driver->now(), 3.3f);
    driver->runUntil(3.25f);
    driver->tap(kHelp.x, kHelp.y);
    driver->runUntil(3.4f);
    EXPECT_EQ(clicks(), 0);
    EXPECT_FALSE(layer->isBusy());
    EXPECT_EQ(layer->getPosition(), stage::Point(0, 0));
    EXPECT_EQ(layer->getLevel(), 0);
    EXPECT_EQ(stage::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(title(), layer);

    // Once the menus show, a tap is taken even while they are still fading in.
    driver->tap(kHelp.x, kHelp.y);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(TitleTest, MenusAreHiddenUntil3_3sThenFadeIn) {
    startScene(KiroTitleCreditLayer::scene());
    const float entry = 0;  // the stage time of the first frame, when the title entered
    KiroTitleCreditLayer* layer = title();
    std::vector<stage::Menu*> menus;
    for (stage::Node* child : layer->getChildren()) {
        if (auto* menu = dynamic_cast<stage::Menu*>(child)) menus.push_back(menu);
    }
    ASSERT_EQ(menus.size(), 2u) << "common menu and start menu";
    driver->runUntil(entry + 3.25f);
    for (stage::Menu* menu : menus) EXPECT_FALSE(menu->isVisible());
    driver->runUntil(entry + 3.35f);
    for (stage::Menu* menu : menus) {
        EXPECT_TRUE(menu->isVisible());
        EXPECT_LT(menu->getOpacity(), 255);
    }
    driver->runUntil(entry + 4.15f);
    for (stage::Menu* menu : menus) EXPECT_EQ(menu->getOpacity(), 255);
}

TEST_F(TitleTest, DotsPulseOneSecondApartAfterTheTitleCall) {
    startScene(KiroTitleCreditLayer::scene());
    const float entry = 0;
    KiroTitleCreditLayer* layer = title();
    std::vector<stage::Sprite*> dots;
    for (stage::Node* child : layer->getChildren()) {
        if (child->getZOrder() == 5) dots.push_back(static_cast<stage::Sprite*>(child));
    }
    ASSERT_EQ(dots.size(), 7u);
    driver->runUntil(entry + 1.7f);
    for (stage::Sprite* dot : dots) EXPECT_FALSE(dot->isVisible());
    // Dot i holds full size from 0.1 to 0.15 s into its pulse, which starts 1.8 + i s
    // after entry and again every 7.3 s; look in the middle of the hold.
    for (float cycle : {0.0f, 7.3f}) {
        for (int i = 0; i < 7; ++i) {
            driver->runUntil(entry + 1.8f + cycle + static_cast<float>(i) + 0.125f);
            for (int j = 0; j < 7; ++j) {
                EXPECT_TRUE(dots[j]->isVisible());
                if (j == i) {
                    EXPECT_FLOAT_EQ(dots[j]->getScale(), 1.0f) << "dot " << j << " cycle " << cycle;
                } else {
                    EXPECT_FLOAT_EQ(dots[j]->getScale(), 0.5f)
                        << "dot " << j << " while " << i << " pulses";
                }
            }
        }
    }
}

TEST_F(TitleTest, LogoAndCharacterDropInAndTheCharacterAlternatesItsFrames) {
    startScene(KiroTitleCreditLayer::scene());
    stage::Sprite* logo = nullptr;
    stage::Sprite* character = nullptr;
    stage::Menu* startMenu = nullptr;
    for (stage::Node* child : title()->getChildren()) {
        auto* sprite = dynamic_cast<stage::Sprite*>(child);
        if (sprite && sprite->getTextureRect().size.height == 235)
            (child->getZOrder() == 1 ? logo : character) = sprite;
        auto* menu = dynamic_cast<stage::Menu*>(child);
        if (menu && menu->getChildrenCount() == 3) startMenu = menu;
    }
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(startMenu, nullptr) << "the start menu holds the three level buttons";

    // Both wait half a second, then fall into place with an elastic ease over 1 s.
    driver->runUntil(0.45f);
    EXPECT_EQ(logo->getPosition(), stage::Point(160, 663));
    EXPECT_EQ(character->getPosition(), stage::Point(160, -197));
    driver->runUntil(1.55f);
    EXPECT_EQ(logo->getPosition(), stage::Point(160, 363));
    EXPECT_EQ(character->getPosition(), stage::Point(160, 203));

    // From the title call at 1.8 s, title-sheet frames 1 and 2 take turns, 0.5 s each.
    const float frameX[2] = {320, 640};
    for (int k = 0; k < 6; ++k) {
        driver->runUntil(1.8f + 0.25f + 0.5f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(character->getTextureRect().origin.x, frameX[k % 2]) << "turn " << k;
    }

    // The level buttons wobble by +10, -20, +10 degrees over 0.5, 1 and 0.5 s, forever.
    struct Wobble {
        float t, rotation;
    };
    for (const Wobble& w : {Wobble{6.5f, 10}, Wobble{7.0f, 0}, Wobble{7.5f, -10}, Wobble{8.5f, 10},
                            Wobble{9.5f, -10}}) {
        driver->runUntil(w.t);
        for (stage::Node* button : startMenu->getChildren())
            EXPECT_NEAR(button->getRotation(), w.rotation, 0.7f) << "t " << w.t;
    }
}

TEST_F(TitleTest, Lv2ThenLv1WithinTheGuardPlaysOneClickAndOpensLevelZero) {
    startNormalTitleAndWait();
    const float tapTime = driver->now();
    driver->tap(kLv[1].x, kLv[1].y);
    driver->runFor(0.3f);
    driver->tap(kLv[0].x, kLv[0].y);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(title()->getLevel(), 0);

    // The menu enters when the 0.5 s fade starts, 0.8 s after the first tap, and the
    // title's sounds are unloaded just before.
    driver->runUntil(tapTime + 0.75f);
    EXPECT_EQ(driver->currentLayer<KiroMenuLayer>(), nullptr);
    driver->runUntil(tapTime + 0.9f);
    auto* menu = driver->currentLayer<KiroMenuLayer>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLevel(), 0);
    EXPECT_EQ(menu->getFixedLevel(), -1);
    for (const char* sound :
         {"kiro_buttonclick.mp3", "kiro_tc_jingle.mp3", "kiro_tc_titlecall.mp3"})
        EXPECT_EQ(driver->countSounds(stage::AudioEvent::Kind::EffectUnload, sound), 1) << sound;
    EXPECT_EQ(clicks(), 1);
}

TEST_F(TitleTest, StartButtonsPassLevelAndFixedLevelToTheMenu) {
    struct Case {
        int fixedLevel;  // -1: normal title
        stage::Point button;
        int level, menuFixedLevel;
    };
    const Case cases[] = {
        {-1, kLv[0], 0, -1}, {-1, kLv[1], 1, -1}, {-1, kLv[2], 2, -1},
        {5, kFA, 5, 5},      {0, kFA, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixedLevel << " level " << c.level);
        startScene(c.fixedLevel < 0 ? KiroTitleCreditLayer::scene()
                                    : KiroTitleCreditLayer::sceneWithLevel(c.fixedLevel));
        driver->runFor(4.2f);
        ASSERT_NE(title(), nullptr);
        EXPECT_EQ(title()->getFixedLevel(), c.fixedLevel);
        driver->tap(c.button.x, c.button.y);
        driver->runFor(1.0f);
        auto* menu = driver->currentLayer<KiroMenuLayer>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getLevel(), c.level);
        EXPECT_EQ(menu->getFixedLevel(), c.menuFixedLevel);
        TearDown();
        SetUp();
    }
}

TEST_F(TitleTest, FixedLevelTitleHasOnlyTheStartButton) {
    startScene(KiroTitleCreditLayer::sceneWithLevel(5));
    driver->runFor(4.2f);
    for (const stage::Point& p : {kLv[0], kLv[2]}) driver->tap(p.x, p.y);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(title()->getLevel(), 5);
}

TEST_F(TitleTest, HelpTwiceMovesTheLayerOnceAndHelpBackReturns) {
    startNormalTitleAndWait();
    driver->tap(kHelp.x, kHelp.y);
    driver->runFor(0.1f);
    driver->tap(kHelp.x, kHelp.y);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(title()->isBusy());
    driver->runFor(0.5f);
    EXPECT_FLOAT_EQ(title()->getPosition().x, -320);
    EXPECT_FALSE(title()->isBusy());

    // The level buttons are off screen now; the help-back button is where the help was.
    driver->tap(kHelpBackOnScreen.x, kHelpBackOnScreen.y);
    EXPECT_EQ(clicks(), 2);
    driver->runFor(0.55f);
    EXPECT_FLOAT_EQ(title()->getPosition().x, 0);
    EXPECT_FALSE(title()->isBusy());
}

TEST_F(TitleTest, NoOtherButtonReactsDuringTheHelpSlide) {
    startNormalTitleAndWait();
    driver->tap(kHelp.x, kHelp.y);
    driver->runFor(0.2f);
    // Mid-slide Lv3 is still on screen; tap where it is now.
    stage::Point lv3 = title()->convertToWorldSpace(kLv[2]);
    ASSERT_GT(lv3.x, 41);
    driver->tap(lv3.x, lv3.y);
    driver->runFor(1.0f);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(driver->currentLayer<KiroMenuLayer>(), nullptr);
}

TEST_F(TitleTest, BannerIgnoresASecondTapUntilItsHalfSecondHasPassed) {
    startNormalTitleAndWait();
    const float tapTime = driver->now();
    driver->tap(kBanner.x, kBanner.y);
    EXPECT_EQ(clicks(), 1);
    driver->runFor(0.2f);
    driver->tap(kBanner.x, kBanner.y);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(title()->isBusy());
    driver->runUntil(tapTime + 0.5f + StageDriver::kFrame);
    EXPECT_FALSE(title()->isBusy());
    // From then on buttons react again.
    driver->tap(kHelp.x, kHelp.y);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(TitleTest, HomeReleasesTheSoundsAndTexturesAndLeavesEveryButtonDead) {
    // Nothing on this screen shows the home button; its handler is reachable all the same.
    startNormalTitleAndWait();
    KiroSoundManager::instance()->preloadBackgroundMusic("Kiro/sounds/kiro_mn_theme.mp3");
    const float tapTime = driver->now();
    title()->tapHomeButton(nullptr);
    EXPECT_EQ(clicks(), 1);
    driver->runUntil(tapTime + 0.95f);
    EXPECT_EQ(driver->countSounds(stage::AudioEvent::Kind::EffectUnload, "kiro_tc_jingle.mp3"), 0);
    driver->runUntil(tapTime + 1.05f);
    for (const char* sound :
         {"kiro_buttonclick.mp3", "kiro_tc_jingle.mp3", "kiro_tc_titlecall.mp3"})
        EXPECT_EQ(driver->countSounds(stage::AudioEvent::Kind::EffectUnload, sound), 1) << sound;
    // A fresh sound manager remembers no music; the texture cache is empty.
    EXPECT_EQ(KiroSoundManager::instance()->getCurrentMusicPath(), "");
    EXPECT_EQ(stage::TextureCache::getInstance()->getTextureCount(), 0u);
    EXPECT_TRUE(title()->isBusy());
    for (const stage::Point& p : {kLv[0], kHelp, kBanner}) driver->tap(p.x, p.y);
    driver->runFor(1.0f);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(title()->getPosition(), stage::Point(0, 0));
    EXPECT_EQ(driver->currentLayer<KiroMenuLayer>(), nullptr);
}

TEST_F(TitleTest, MissingArtGivesBlankSpritesOfTheSameLayout) {
    // A broken install: no images at all. The screens still build, keep their layout and
    // lead on; only the pictures are missing.
    kirotest::TempDir dir("kiro-no-art");
    ASSERT_FALSE(dir.path().empty());
    stage::FileUtils::getInstance()->setResourceRoot(dir.path() + "/");
    startScene(KiroTitleCreditLayer::scene());
    driver->runUntil(4.2f);
    ASSERT_NE(title(), nullptr);
    size_t blanks = 0;
    for (stage::Node* child : title()->getChildren()) {
        auto* sprite = dynamic_cast<stage::Sprite*>(child);
        if (sprite && !sprite->getTexture()) ++blanks;
    }
    EXPECT_EQ(blanks, 11u) << "background, help page, logo, character and seven dots";
    driver->tap(kLv[2].x, kLv[2].y);
    driver->runFor(1.0f);
    auto* menu = driver->currentLayer<KiroMenuLayer>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLevel(), 2);
}

TEST_F(TitleTest, SkipTitleStartsThePictureOfARandomCategory) {
    struct Case {
        int level;
        std::vector<int> firstCodes;  // first item of each category of the level
        std::vector<int> categories;
    };
    const Case cases[] = {
        {0, {0, 5, 10}, {1, 2, 3}},
        {2, {30, 40}, {7, 8}},
        {5, {10}, {3}},
        {10, {40}, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        for (int round = 0; round < 4; ++round) {
            stage::Scene* scene = KiroTitleCreditLayer::sceneWithLevelSkipTitle(c.level);
            ASSERT_NE(scene, nullptr);
            auto* play = dynamic_cast<KiroMainLayer*>(scene->getChildren().front());
            ASSERT_NE(play, nullptr);
            size_t k = 0;
            while (k < c.categories.size() && c.categories[k] != play->getCategoryId()) ++k;
            ASSERT_LT(k, c.categories.size()) << "category " << play->getCategoryId();
            EXPECT_EQ(play->getItemCode(), c.firstCodes[k]);
            EXPECT_EQ(play->getLevel(), c.level);
            EXPECT_EQ(play->getFixedLevel(), c.level);
            stage::AutoreleasePool::current().drain();
        }
    }
}

TEST_F(TitleTest, SkipTitleWithALevelWithoutCategoriesGivesTheNormalTitle) {
    for (int level : {-1, 11, 1000}) {
        stage::Scene* scene = KiroTitleCreditLayer::sceneWithLevelSkipTitle(level);
        ASSERT_NE(scene, nullptr) << level;
        auto* layer = dynamic_cast<KiroTitleCreditLayer*>(scene->getChildren().front());
        ASSERT_NE(layer, nullptr) << level;
        EXPECT_EQ(layer->getFixedLevel(), -1);
        stage::AutoreleasePool::current().drain();
    }
    // And it runs: its level buttons open the menu of level 0.
    startScene(KiroTitleCreditLayer::sceneWithLevelSkipTitle(11));
    driver->runFor(4.2f);
    driver->tap(kLv[0].x, kLv[0].y);
    driver->runFor(1.0f);
    ASSERT_NE(driver->currentLayer<KiroMenuLayer>(), nullptr);
    EXPECT_EQ(driver->currentLayer<KiroMenuLayer>()->getLevel(), 0);
}

}  // namespace
