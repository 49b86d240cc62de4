/*
 * Drives the level menu through simulated taps and flicks on a stepped clock and checks its pages,
 * buttons, music and exits. A test opens a menu for a level, touches fixed stage points, lets time
 * run, then reads the layer's state, the recorded sounds and the current layer. Much of it
 * concerns timing: a page change holds a move lock for longer than the slide lasts, and leaving
 * the menu takes effect half a second after the tap. Tests that loop over cases restart the stage
 * between them, so a menu must be opened again before the helpers are used.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Array.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/menu/KiroMenuCategoryLayer.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroMainLayer.h"
#include "game/title/KiroTitleCreditLayer.h"
#include "support/GameStageTest.h"
#include "support/StageDriver.h"

namespace {

using kirotest::GameStageTest;
using kirotest::StageDriver;

const char* const kClick = "Kiro/sounds/kiro_buttonclick.mp3";
const char* const kTheme = "Kiro/sounds/kiro_mn_theme.mp3";
// Taps go to these stage points, not to the button objects, so moving a button in the layout means
// changing them here.
const stage::Point kPrev(20, 460), kNext(300, 460), kAnotherLevel(75, 18);

class MenuTest : public GameStageTest {
  protected:
    // A finger drawn 100 points down the grid, a frame a step: the grid scrolls one row.
    void flickDown() {
        // x = 160 lies between the thumbnail columns, and 100 points is past the 50 that make a
        // flick, so the gesture scrolls without touching a thumbnail.
        driver->down(160, 200);
        driver->step();
        driver->move(160, 300);
        driver->step();
        driver->up(160, 300);
        driver->step();
    }
    void openMenu(int level, int fixedLevel = -1) {
        startScene(KiroMenuLayer::sceneWithLevel(level, fixedLevel));
        // Gives the scene a few frames to become current before its layer is looked up.
        driver->runFor(0.1f);
        menu_ = driver->currentLayer<KiroMenuLayer>();
        ASSERT_NE(menu_, nullptr);
    }
    KiroMenuCategoryLayer* page(size_t i) const {
        return menu_->getPages()->at<KiroMenuCategoryLayer>(i);
    }
    stage::Sprite* pageTitle(size_t i) const {
        return menu_->getPageTitles()->at<stage::Sprite>(i);
    }
    size_t pageCount() const { return menu_->getPages()->count(); }
    // An accepted tap plays the click and an ignored one does not, so the tests read this as the
    // number of taps that took effect.
    int clicks() const { return static_cast<int>(driver->effectTimes(kClick).size()); }
    // Only the page on screen shows its title and takes touches.
    void expectPageOnScreen(size_t current) {
        for (size_t i = 0; i < pageCount(); ++i) {
            EXPECT_EQ(pageTitle(i)->isVisible(), i == current) << "title " << i;
            EXPECT_EQ(page(i)->isTouchEnabled(), i == current) << "page " << i;
        }
        EXPECT_EQ(page(current)->getPosition(), stage::Point(0, 0));
        // Of three pages, the first shows next alone, the middle one both buttons and the last
        // previous alone; a single page shows neither.
        EXPECT_EQ(menu_->getPrevButton()->isVisible(), current >= 1);
        // Adding 1 on the left avoids pageCount() - 1, which would wrap around for an empty menu
        // because the count is unsigned.
        EXPECT_EQ(menu_->getNextButton()->isVisible(), current + 1 < pageCount());
    }

    KiroMenuLayer* menu_ = nullptr;
};

TEST_F(MenuTest, EachLevelShowsItsCategoriesAsPagesWithTheirTitles) {
    struct Case {
        int level;
        std::vector<int> categories;
        float x0, titleY;  // art column and first title row of the bar sheet
    };
    // Levels 0 to 2 group several categories, while levels 3 to 10 hold just one, category level -
    // 2. Level 7 therefore shows category 5, the second title in the column at 320, whose row
    // starts at 96 + 40 = 136.
    const Case cases[] = {
        {0, {1, 2, 3}, 0, 96}, {1, {4, 5, 6}, 320, 96}, {2, {7, 8}, 640, 96}, {3, {1}, 0, 96},
        {4, {2}, 0, 136},      {5, {3}, 0, 176},        {6, {4}, 320, 96},    {7, {5}, 320, 136},
        {8, {6}, 320, 176},    {9, {7}, 640, 96},       {10, {8}, 640, 136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        openMenu(c.level);
        ASSERT_EQ(pageCount(), c.categories.size());
        for (size_t i = 0; i < pageCount(); ++i) {
            EXPECT_EQ(page(i)->getCategoryId(), c.categories[i]);
            // Pages not yet shown wait one stage width to the right, ready to slide in.
            EXPECT_EQ(page(i)->getPosition(), stage::Point(i == 0 ? 0 : 320, 0));
            EXPECT_TRUE(pageTitle(i)->getTextureRect().equals(
                stage::Rect(c.x0, c.titleY + 40.0f * i, 320, 40)));
            EXPECT_EQ(pageTitle(i)->getPosition(), stage::Point(160, 460));
        }
        expectPageOnScreen(0);
        // The background comes from the level's art column.
        stage::Sprite* background = nullptr;
        // The background is recognised by its z-order of 0; if several children had it, the last
        // would decide.
        for (stage::Node* child : menu_->getChildren()) {
            if (child->getZOrder() == 0) background = dynamic_cast<stage::Sprite*>(child);
        }
        ASSERT_NE(background, nullptr);
        EXPECT_TRUE(background->getTextureRect().equals(stage::Rect(c.x0, 0, 320, 480)));
        // Each case needs a fresh stage. Ending on SetUp leaves one standing for the TearDown that
        // the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(MenuTest, NextAndPreviousSlideThroughEveryPageOfLevels0And2) {
    for (int level : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        openMenu(level);
        const size_t n = pageCount();
        for (size_t i = 0; i + 1 < n; ++i) {
            driver->tap(kNext.x, kNext.y);
            // The page number changes with the tap, before the slide has run.
            EXPECT_EQ(menu_->getCurrentPage(), static_cast<int>(i + 1));
            // Outlasts the 0.7 s lock, so that the next tap is accepted.
            driver->runFor(0.75f);
            expectPageOnScreen(i + 1);
            EXPECT_EQ(page(i)->getPosition(), stage::Point(-320, 0));
            // Never both hidden while there is more than one page.
            EXPECT_TRUE(menu_->getPrevButton()->isVisible() || menu_->getNextButton()->isVisible());
        }
        // Page i slides out to the right and page i - 1 comes back; stopping at i > 0 keeps the
        // unsigned index from wrapping.
        for (size_t i = n - 1; i > 0; --i) {
            driver->tap(kPrev.x, kPrev.y);
            driver->runFor(0.75f);
            expectPageOnScreen(i - 1);
            EXPECT_EQ(page(i)->getPosition(), stage::Point(320, 0));
        }
        // One click for each slide, n - 1 forward and as many back: 4 for the three pages of level
        // 0, 2 for the two of level 2.
        EXPECT_EQ(clicks(), static_cast<int>(2 * (n - 1)));
        TearDown();
        SetUp();
    }
}

TEST_F(MenuTest, SingleCategoryLevelsKeepBothPageButtonsHidden) {
    for (int level = 3; level <= 10; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        openMenu(level);
        EXPECT_FALSE(menu_->getPrevButton()->isVisible());
        EXPECT_FALSE(menu_->getNextButton()->isVisible());
        // Both points are tapped although the buttons are hidden: a hidden button must neither
        // change the page nor click.
        driver->tap(kNext.x, kNext.y);
        driver->tap(kPrev.x, kPrev.y);
        EXPECT_EQ(menu_->getCurrentPage(), 0);
        EXPECT_EQ(clicks(), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(MenuTest, SlideTakesHalfASecondAndLocksFor0_7s) {
    openMenu(0);
    const float tapTime = driver->now();
    driver->tap(kNext.x, kNext.y);
    EXPECT_TRUE(menu_->getIsLockMove());
    driver->runUntil(tapTime + 0.3f);
    // Halfway: both pages are on their way.
    EXPECT_LT(page(0)->getPosition().x, 0);
    // Page 0 is travelling from 0 to -320 while page 1 comes in from 320, so strict bounds show
    // that neither has arrived.
    EXPECT_GT(page(0)->getPosition().x, -320);
    EXPECT_GT(page(1)->getPosition().x, 0);
    // A second tap within 0.7 s does nothing.
    driver->tap(kNext.x, kNext.y);
    EXPECT_EQ(menu_->getCurrentPage(), 1);
    EXPECT_EQ(clicks(), 1);
    // The slide is over by now, but the lock is not: 0.65 s and 0.75 s enclose its end at 0.7 s.
    driver->runUntil(tapTime + 0.65f);
    EXPECT_TRUE(menu_->getIsLockMove());
    driver->runUntil(tapTime + 0.75f);
    EXPECT_FALSE(menu_->getIsLockMove());
    driver->tap(kNext.x, kNext.y);
    EXPECT_EQ(menu_->getCurrentPage(), 2);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(MenuTest, PageSlidAwayAfterScrollingComesBackAtItsTop) {
    // Left with next (page 0 waits on the left) or with previous (page 1 waits on the right).
    struct Case {
        const char* button;
        size_t scrolled;  // the page scrolled and then slid away
        // away is where the page waits after leaving, leave is the button that sends it off, and
        // back is the button that returns it.
        stage::Point away, leave, back;
    };
    const Case cases[] = {
        {"next", 0, stage::Point(-320, 0), kNext, kPrev},
        {"previous", 1, stage::Point(320, 0), kPrev, kNext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        openMenu(0);
        // Brings the page to be scrolled on screen: no tap for page 0, one for page 1.
        for (size_t i = 0; i < c.scrolled; ++i) {
            driver->tap(kNext.x, kNext.y);
            driver->runFor(0.75f);
        }
        KiroMenuCategoryLayer* scrolled = page(c.scrolled);
        flickDown();
        // Longer than the 0.3 s scroll, so the page has settled and the lock is free before the
        // button is tapped.
        driver->runFor(0.4f);
        ASSERT_EQ(scrolled->getCurrentScrollDownCount(), 1);
        ASSERT_FLOAT_EQ(scrolled->getPosition().y, 185);

        driver->tap(c.leave.x, c.leave.y);
        // The count is reset by the tap itself, not at the end of the slide. Page 0 has a single
        // step, so a count left at 1 would make it refuse the second flick below.
        EXPECT_EQ(scrolled->getCurrentScrollDownCount(), 0);
        driver->runFor(0.75f);
        EXPECT_EQ(scrolled->getPosition(), c.away);
        driver->tap(c.back.x, c.back.y);
        driver->runFor(0.75f);
        EXPECT_EQ(scrolled->getPosition(), stage::Point(0, 0));
        // It scrolls from the top again: one step is available.
        flickDown();
        driver->runFor(0.4f);
        EXPECT_EQ(scrolled->getCurrentScrollDownCount(), 1);
        TearDown();
        SetUp();
    }
}

TEST_F(MenuTest, PageButtonsWaitWhileTheGridScrolls) {
    openMenu(0);
    flickDown();
    // The flick takes only three frames, so this tap falls within the 0.3 s scroll, while the move
    // lock is held.
    driver->tap(kNext.x, kNext.y);
    EXPECT_EQ(menu_->getCurrentPage(), 0);
    EXPECT_EQ(clicks(), 0);
}

// A touch that begins during a slide's 0.7 s lock is ignored for its whole life, also
// when the page's previous touch was left open on the same thumbnail.
TEST_F(MenuTest, ATapDuringTheSlideLockOpensNoPicture) {
    openMenu(0);
    driver->down(86, 341);  // thumbnail 0 ...
    driver->step();
    driver->up(160, 341);  // ... lifted between the columns: opens nothing
    driver->step();
    driver->tap(kNext.x, kNext.y);
    driver->runFor(0.8f);
    const float backTime = driver->now();
    driver->tap(kPrev.x, kPrev.y);
    // The slide lasts 0.5 s and the lock 0.7 s, so 0.6 s falls in the gap where the thumbnail is
    // in reach but touches must still be ignored.
    driver->runUntil(backTime + 0.6f);  // page 0 is back in place, the lock still set
    ASSERT_TRUE(menu_->getIsLockMove());
    driver->tap(86, 341);
    // A picture opens half a second after its tap, so a full second is enough to show that none is
    // on its way.
    driver->runFor(1.0f);
    EXPECT_EQ(clicks(), 2);  // the two page buttons only
    EXPECT_FALSE(page(0)->isTapLocked());
    EXPECT_EQ(driver->currentLayer<KiroMainLayer>(), nullptr);
    // Once the lock is free the same tap opens the picture.
    driver->tap(86, 341);
    EXPECT_EQ(clicks(), 3);
    EXPECT_TRUE(page(0)->isTapLocked());
}

TEST_F(MenuTest, AnotherLevelOpensTheTitleOfTheFixedLevel) {
    struct Case {
        int level, fixedLevel;
    };
    for (const Case& c : {Case{0, -1}, Case{6, 4}}) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixedLevel);
        openMenu(c.level, c.fixedLevel);
        ASSERT_TRUE(stage::AudioEngine::getInstance()->isBackgroundMusicPlaying());
        const float tapTime = driver->now();
        driver->tap(kAnotherLevel.x, kAnotherLevel.y);
        // The music stops at once, the title comes after half a second.
        EXPECT_FALSE(stage::AudioEngine::getInstance()->isBackgroundMusicPlaying());
        // The theme plays at 0.5, so this shows that leaving puts the volume back to full for
        // whatever plays next.
        EXPECT_FLOAT_EQ(stage::AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
        // A second tap during the half-second wait must not click or start another change of
        // scene.
        driver->tap(kAnotherLevel.x, kAnotherLevel.y);
        EXPECT_EQ(clicks(), 1);
        // 0.45 s and 0.6 s enclose the half-second delay: no title yet at the first, the title in
        // place at the second.
        driver->runUntil(tapTime + 0.45f);
        EXPECT_EQ(driver->currentLayer<KiroTitleCreditLayer>(), nullptr);
        driver->runUntil(tapTime + 0.6f);
        auto* title = driver->currentLayer<KiroTitleCreditLayer>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getFixedLevel(), c.fixedLevel);
        // A fixed level of -1 means none, and the title then starts at level 0; with 4, both
        // getters give 4.
        EXPECT_EQ(title->getLevel(), c.fixedLevel == -1 ? 0 : c.fixedLevel);
        EXPECT_EQ(
            driver->countSounds(stage::AudioEvent::Kind::EffectUnload, "kiro_buttonclick.mp3"), 1);
        TearDown();
        SetUp();
    }
}

TEST_F(MenuTest, AnotherLevelWorksDuringAPageSlide) {
    openMenu(0);
    driver->tap(kNext.x, kNext.y);
    // Tapped within the slide's 0.7 s lock, which holds back the page buttons but not this one.
    driver->tap(kAnotherLevel.x, kAnotherLevel.y);
    EXPECT_EQ(clicks(), 2);
    driver->runFor(0.6f);
    EXPECT_NE(driver->currentLayer<KiroTitleCreditLayer>(), nullptr);
}

TEST_F(MenuTest, AThumbnailAndTheAnotherLevelButtonCannotBothLeave) {
    // Thumbnail first: the picture opens and stays; the button does nothing.
    openMenu(0);
    driver->tap(86, 341);
    driver->runFor(0.1f);
    driver->tap(kAnotherLevel.x, kAnotherLevel.y);
    EXPECT_EQ(clicks(), 1);
    // Leaves time for both delayed changes, so a second one, had it been started, would have
    // replaced the picture by now.
    driver->runFor(2.0f);
    EXPECT_NE(driver->currentLayer<KiroMainLayer>(), nullptr);
    TearDown();
    SetUp();

    // The button first: the title comes; the thumbnail opens nothing.
    openMenu(0);
    driver->tap(kAnotherLevel.x, kAnotherLevel.y);
    driver->runFor(0.1f);
    driver->tap(86, 341);
    // The tap lock is the page's sign that a picture was chosen; it stays clear because the menu
    // is already leaving.
    EXPECT_FALSE(page(0)->isTapLocked());
    EXPECT_EQ(clicks(), 1);
    driver->runFor(2.0f);
    EXPECT_NE(driver->currentLayer<KiroTitleCreditLayer>(), nullptr);
    // A single unload shows that the way out ran once.
    EXPECT_EQ(driver->countSounds(stage::AudioEvent::Kind::EffectUnload, "kiro_buttonclick.mp3"),
              1);
}

TEST_F(MenuTest, ThemeLoopsAtHalfVolumeAndIsNotRestartedOnReEntry) {
    openMenu(0);
    {
        EXPECT_TRUE(stage::AudioEngine::getInstance()->isBackgroundMusicPlaying());
        EXPECT_FLOAT_EQ(stage::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.5f);
        EXPECT_EQ(driver->countMusic(stage::AudioEvent::MusicOp::Play), 1);
        EXPECT_EQ(driver->countMusic(stage::AudioEvent::MusicOp::Preload), 1);
        // The loop below keeps the result of the last play event, which is the only one, as the
        // count above has shown.
        bool looping = false;
        for (const StageDriver::Sound& call : driver->sounds()) {
            if (call.event.kind == stage::AudioEvent::Kind::Music &&
                call.event.op == stage::AudioEvent::MusicOp::Play)
                looping = call.event.loop && StageDriver::endsWith(call.event.path, kTheme);
        }
        EXPECT_TRUE(looping);
    }
    // Play leaving back to the menu builds a new menu while the theme still plays.
    stage::Director::getInstance()->replaceScene(KiroMenuLayer::sceneWithLevel(1, -1));
    driver->runFor(0.2f);
    // menu_ still holds the address of the first menu, which may be gone by now, so it is compared
    // but not dereferenced.
    ASSERT_NE(driver->currentLayer<KiroMenuLayer>(), menu_);
    // Both counts are still 1: the new menu found the theme playing and neither loaded nor started
    // it again.
    EXPECT_EQ(driver->countMusic(stage::AudioEvent::MusicOp::Play), 1);
    EXPECT_EQ(driver->countMusic(stage::AudioEvent::MusicOp::Preload), 1);
    EXPECT_TRUE(stage::AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(MenuTest, NextOnTheLastPageFromCodeStaysInRange) {
    openMenu(2);
    // Calls the handler directly with no sender, so it must not depend on one; this first call
    // makes the ordinary move from page 0 to page 1.
    menu_->tapNextButton(nullptr);
    driver->runFor(0.75f);
    ASSERT_EQ(menu_->getCurrentPage(), 1);
    // The hidden button cannot be tapped; a direct call must not run past the pages.
    menu_->tapNextButton(nullptr);
    driver->runFor(0.75f);
    // Level 2 has two pages, so index 1 is the last and the second call must leave it there.
    EXPECT_EQ(menu_->getCurrentPage(), 1);
    expectPageOnScreen(1);
}

TEST_F(MenuTest, LevelWithoutCategoriesBuildsAnEmptyMenu) {
    // The levels with categories run from 0 to 10, so 11 is the first one past them.
    openMenu(11);
    EXPECT_EQ(pageCount(), 0u);
    EXPECT_FALSE(menu_->getNextButton()->isVisible());
    EXPECT_FALSE(menu_->getPrevButton()->isVisible());
    // A touch in the middle of the stage, with no page there to take it, must do no harm, and the
    // way back to the title must still work.
    driver->tap(160, 240);
    driver->tap(kAnotherLevel.x, kAnotherLevel.y);
    driver->runFor(0.6f);
    EXPECT_NE(driver->currentLayer<KiroTitleCreditLayer>(), nullptr);
}

}  // namespace
