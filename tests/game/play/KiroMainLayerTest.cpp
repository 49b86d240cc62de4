/*
 * Plays pictures on the play layer against a simulated clock and checks what the player would see
 * and hear. The fixture opens a scene as the first one, and most tests then run to 5.5 s, because
 * the layer takes no touches before its entry sequence ends. Taps go in by position, time moves
 * only when a test runs the driver, and the driver's record of sounds with their times is the main
 * evidence. That record grows from the start of the test, so tests that care only about later
 * sounds clear it first. Times after the last dot are counted from the tap on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioEvent.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroPosition.h"
#include "game/catalogue/KiroUtil.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroDot.h"
#include "game/play/KiroLine.h"
#include "game/play/KiroMainLayer.h"
#include "game/play/KiroPauseLayer.h"
#include "game/play/KiroSoundManager.h"
#include "game/title/KiroTitleCreditLayer.h"
#include "shell/entry/LibraryEntry.h"
#include "support/GameStageTest.h"
#include "support/StageDriver.h"
#include "support/TempDir.h"

using kirotest::StageDriver;

namespace {

// One frame of slack: a step scheduled at t fires in the frame whose tick reaches t.
const double kFrame = 1.0 / 60.0 + 1e-4;

// Result buttons and the pause dialog, in design points.
const stage::Point kPauseButton(24, 25);
// Taps go by position and not by object, so a button moved in the layer or in the dialog needs its
// point moved here too.
const stage::Point kRetryButton(160, 279);
const stage::Point kTitleButton(160, 201);
const stage::Point kBannerButton(160, 43);
const stage::Point kYesButton(160, 260);
const stage::Point kNoButton(160, 190);
const stage::Point kCloseButton(275, 340);

class PlayFlowTest : public kirotest::GameStageTest {
  protected:
    // Opens a picture as the first scene; it enters the stage in the next frame.
    KiroMainLayer* open(int itemCode, int categoryId = 1, int level = 0, int fixedLevel = -1) {
        stage::Scene* scene =
            KiroMainLayer::sceneWithItemCode(itemCode, categoryId, level, fixedLevel);
        // A gtest ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded here and the null scene is handled by the next line.
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        stage::Director::getInstance()->runWithScene(scene);
        // The static cast relies on the play layer being the scene's first child.
        return static_cast<KiroMainLayer*>(scene->getChildren().front());
    }

    // Gives null when another kind of layer is current, for example the menu or the title, so
    // callers can test for the play layer by the result.
    KiroMainLayer* playLayer() const {
        return dynamic_cast<KiroMainLayer*>(driver->currentLayer());
    }

    // The index counts from 0 while the voices count from 1: dot 0 speaks kiro_ma_dot01.mp3. The
    // position is relative to the dot's parent and is passed on as a tap unchanged, which fits
    // only while that parent stands at the origin.
    stage::Point dotAt(KiroMainLayer* layer, unsigned index) const {
        return layer->getDots()->at<KiroDot>(index)->getPosition();
    }
    void tapDot(KiroMainLayer* layer, unsigned index) {
        stage::Point p = dotAt(layer, index);
        driver->tap(p.x, p.y);
    }
    void tap(const stage::Point& p) { driver->tap(p.x, p.y); }

    // Taps every dot in order, each once its predecessor has settled; returns the
    // time of the last tap.
    double connectAll(KiroMainLayer* layer) {
        double lastTap = 0;
        const unsigned n = static_cast<unsigned>(layer->getDots()->count());
        for (unsigned i = 0; i < n; ++i) {
            lastTap = driver->now();
            tapDot(layer, i);
            // Has to outlast the 0.8 s tap lock, or the next tap would be dropped and the picture
            // never completed. It also runs after the last dot, so on return the completion due at
            // 0.8 s has already begun.
            driver->runFor(0.9);
        }
        return lastTap;
    }

    // Times of the sounds whose description starts with the prefix.
    std::vector<double> timesOf(const std::string& prefix) const {
        // The prefix has to include the kind of sound, as in "effect kiro_ma_start.mp3" or "music
        // stop".
        std::vector<double> out;
        for (const auto& s : driver->soundsStarting(prefix)) out.push_back(s.t);
        return out;
    }
    // The 7 characters cut off are "effect " with its space, so "effect kiro_ma_dot01.mp3" gives
    // "kiro_ma_dot01.mp3". The prefix kiro_ma_dot picks out the number voices alone, since the
    // sound of a dot popping begins with kiro_ma_zoomdot.
    std::vector<std::string> effectFiles(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& s : driver->soundsStarting("effect " + prefix))
            out.push_back(s.what.substr(7));
        return out;
    }

    // Looks at the direct children only, which is where the layer puts its dialog. An answered
    // dialog is gone from the list, so the count drops back to 0.
    static int countPauseDialogs(KiroMainLayer* layer) {
        int count = 0;
        for (stage::Node* child : layer->getChildren()) {
            if (dynamic_cast<KiroPauseLayer*>(child)) ++count;
        }
        return count;
    }
};

void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kFrame) << "#" << i;
}

}  // namespace

TEST_F(PlayFlowTest, BuildsOneDotPerLayoutEntryAndOneLinePerPair) {
    struct Case {
        int itemCode;
        unsigned dots;
    };
    for (Case c : {Case{2, 10}, Case{39, 20}}) {
        SCOPED_TRACE(c.itemCode);
        // The scene is built but never run, so everything below is the state before the entry
        // sequence: touches off, and result, pause and home buttons hidden.
        stage::Scene* scene = KiroMainLayer::sceneWithItemCode(c.itemCode, 1, 0, -1);
        ASSERT_NE(scene, nullptr);
        auto* layer = static_cast<KiroMainLayer*>(scene->getChildren().front());
        ASSERT_EQ(layer->getDots()->count(), c.dots);
        ASSERT_EQ(layer->getLines()->count(), c.dots - 1);
        // All twenty voices are listed whatever the picture needs, also for the one with ten dots.
        ASSERT_EQ(layer->getNumberVoices()->count(), 20u);
        EXPECT_EQ(layer->getNumberVoices()->at<stage::String>(0)->getString(),
                  "Kiro/sounds/kiro_ma_dot01.mp3");
        EXPECT_EQ(layer->getNumberVoices()->at<stage::String>(19)->getString(),
                  "Kiro/sounds/kiro_ma_dot20.mp3");

        stage::Array* layout = KiroUtil::getPositionList(c.itemCode);
        const int colorType = KiroUtil::getItem(c.itemCode)->getColorType();
        for (unsigned i = 0; i < c.dots; ++i) {
            auto* dot = layer->getDots()->at<KiroDot>(i);
            EXPECT_EQ(dot->getPosition(), layout->at<KiroPosition>(i)->getDotPosition());
            // The other dots are transparent rather than invisible nodes, so they can still be
            // hit: a tap on one either connects it or flashes it as wrong.
            EXPECT_EQ(dot->getOpacity(), i == 0 ? 255 : 0)
                << "dot " << i;  // only the start dot shows
            EXPECT_TRUE(
                dot->getTextureRect().equals(KiroDot::rectForColorType(i == 0 ? 0 : colorType)));
            EXPECT_EQ(dot->getZOrder(), 3);
        }
        // Line i runs from dot i to dot i + 1, so ten dots have nine lines. The distance is
        // divided by 100 because the line image is 100 points wide.
        for (unsigned i = 0; i + 1 < c.dots; ++i) {
            auto* line = layer->getLines()->at<KiroLine>(i);
            EXPECT_FALSE(line->isVisible());
            EXPECT_EQ(line->getPosition(), dotAt(layer, i));
            EXPECT_NEAR(line->getFinalScale(), dotAt(layer, i).distance(dotAt(layer, i + 1)) / 100,
                        1e-5);
            EXPECT_TRUE(line->getColor() == stage::Color3B(255, 255, 0));
            // Lines at 2 lie under the dots at 3, so a line's ends are covered by the dots it
            // joins.
            EXPECT_EQ(line->getZOrder(), 2);
        }
        EXPECT_EQ(layer->getStartLabel()->getPosition(), stage::Point(260, 550));
        EXPECT_FALSE(layer->getFinishLabel()->isVisible());
        EXPECT_FALSE(layer->getCompletePicture()->isVisible());
        EXPECT_EQ(layer->getCompletePicture()->getOpacity(), 0);
        EXPECT_FALSE(layer->getResultMenu()->isVisible());
        EXPECT_FALSE(layer->getPauseMenu()->isVisible());
        EXPECT_FALSE(layer->getHomeButton()->isVisible());
        EXPECT_FALSE(layer->isTouchEnabled());
        // The sprites hold their textures; the cache lets them go.
        EXPECT_EQ(stage::TextureCache::getInstance()->textureForKey(
                      KiroUtil::getItem(c.itemCode)->getImgFileName()),
                  nullptr);
        EXPECT_EQ(
            stage::TextureCache::getInstance()->textureForKey("Kiro/images/kiro_ma_buttons.png"),
            nullptr);
    }
}

TEST_F(PlayFlowTest, EntrySequenceBouncesTheBannerAndIgnoresTapsUntilFiveAndAHalfSeconds) {
    KiroMainLayer* layer = open(2);
    ASSERT_NE(layer, nullptr);
    const stage::Point first = dotAt(layer, 0);
    // The three moments are spread over the entry sequence, the last one only 0.2 s before touches
    // are let in. Each tries both the start dot and the pause button.
    for (double t : {1.2, 3.2, 5.3}) {
        driver->runUntil(t);
        driver->tap(first.x, first.y);
        tap(kPauseButton);
    }
    // The moment of change is bracketed: nothing may have happened two frames before 5.5 s, and
    // all of it must have happened at 5.5 s.
    driver->runUntil(5.5 - 2 * kFrame);
    EXPECT_FALSE(layer->getPauseMenu()->isVisible());
    EXPECT_FALSE(layer->isTouchEnabled());
    driver->runUntil(5.5);
    EXPECT_TRUE(layer->getPauseMenu()->isVisible());
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->getStartLabel()->isVisible());
    // Nothing connected, no dialog and no sound show that the early taps were dropped and not kept
    // for later.
    EXPECT_EQ(layer->getNextIndex(), 0u);
    EXPECT_EQ(countPauseDialogs(layer), 0);
    EXPECT_TRUE(effectFiles("kiro_ma_dot").empty());
    EXPECT_TRUE(effectFiles("kiro_buttonclick").empty());

    expectTimes(timesOf("effect kiro_ma_boundstart.mp3"), {1.0, 1.5, 3.5, 4.0});
    expectTimes(timesOf("effect kiro_ma_start.mp3"), {3.0});
    expectTimes(timesOf("music play kiro_ma_theme.mp3"), {5.5});
    auto volumes = driver->soundsStarting("music volume");
    ASSERT_FALSE(volumes.empty());
    // Only the last volume set counts here: the theme plays at half volume.
    EXPECT_FLOAT_EQ(volumes.back().event.value, 0.5f);
    // The banner came to rest in the middle and left below the screen.
    EXPECT_EQ(layer->getStartLabel()->getPosition(), stage::Point(80, -50));

    // Now a tap on the start dot counts.
    tapDot(layer, 0);
    EXPECT_EQ(effectFiles("kiro_ma_dot"), (std::vector<std::string>{"kiro_ma_dot01.mp3"}));
}

// The parameter is an item code, not a number of dots.
class ConnectAllTest : public PlayFlowTest, public testing::WithParamInterface<int> {};

TEST_P(ConnectAllTest, EveryDotSpeaksItsNumberInOrder) {
    KiroMainLayer* layer = open(GetParam());
    ASSERT_NE(layer, nullptr);
    driver->runUntil(5.5);
    const unsigned n = static_cast<unsigned>(layer->getDots()->count());
    connectAll(layer);
    // The last dot counts too, because connectAll runs on past its 0.8 s.
    EXPECT_EQ(layer->getNextIndex(), n);
    std::vector<std::string> expected;
    for (unsigned k = 1; k <= n; ++k) {
        // The number is padded to two digits, as the voice files are named: 1 gives
        // kiro_ma_dot01.mp3 and 10 gives kiro_ma_dot10.mp3.
        char file[32];
        std::snprintf(file, sizeof file, "kiro_ma_dot%02u.mp3", k);
        expected.push_back(file);
    }
    EXPECT_EQ(effectFiles("kiro_ma_dot"), expected);
    // The start dot has no line leading to it, hence one line sound fewer than dots, while each
    // dot has its own pop.
    EXPECT_EQ(effectFiles("kiro_ma_zoomline").size(), n - 1);
    EXPECT_EQ(effectFiles("kiro_ma_zoomdot").size(), n);
    EXPECT_TRUE(effectFiles("kiro_ma_batsu").empty());
}

// Item 2 has ten dots and item 39 twenty, so the second run reaches the last of the twenty voices.
INSTANTIATE_TEST_SUITE_P(TenAndTwentyDots, ConnectAllTest, testing::Values(2, 39));

TEST_F(PlayFlowTest, CorrectTapGrowsTheLineAndPopsTheDot) {
    KiroMainLayer* layer = open(0);
    driver->runUntil(5.5);
    tapDot(layer, 0);
    // The start dot pops to double size and settles back after 0.3 s.
    driver->runFor(0.1);
    // The tolerance of 0.2 allows for the frame the check falls in, as the scale is still moving
    // then.
    EXPECT_NEAR(layer->getDots()->at<KiroDot>(0)->getScale(), 2.0f, 0.2f);
    driver->runFor(0.25);
    EXPECT_FLOAT_EQ(layer->getDots()->at<KiroDot>(0)->getScale(), 1.0f);
    EXPECT_EQ(layer->getNextIndex(), 1u);

    const double tapTime = driver->now();
    tapDot(layer, 1);
    auto* line = layer->getLines()->at<KiroLine>(0);
    auto* dot = layer->getDots()->at<KiroDot>(1);
    EXPECT_TRUE(line->isVisible());
    // Right after the tap the dot is already opaque but only a tenth of its size; its pop comes
    // 0.5 s later, while the line starts to show at once.
    EXPECT_FLOAT_EQ(dot->getScale(), 0.1f);
    EXPECT_EQ(dot->getOpacity(), 255);
    // By 1.3 s both the growing of the line and the pop of the dot are over, so the values below
    // are final ones.
    driver->runUntil(tapTime + 1.3);
    // The line ends exactly on the dot; the dot has shrunk to a point where lines meet.
    EXPECT_FLOAT_EQ(line->getScaleX(), line->getFinalScale());
    stage::Point end = line->convertToWorldSpace(stage::Point(100, 2));
    EXPECT_NEAR(end.x, dotAt(layer, 1).x, 1e-2);
    EXPECT_NEAR(end.y, dotAt(layer, 1).y, 1e-2);
    EXPECT_FLOAT_EQ(dot->getScale(), 0.1f);
    // The start dot has no line to wait for and pops within a frame of its tap at 5.5 s. Any later
    // dot pops 0.5 s after its tap.
    expectTimes(timesOf("effect kiro_ma_zoomdot.mp3"), {5.5 + kFrame, tapTime + 0.5});
}

TEST_F(PlayFlowTest, WrongTapFlashesTheDotAheadAndLeavesTheNextDot) {
    KiroMainLayer* layer = open(0);
    driver->runUntil(5.5);
    tapDot(layer, 0);
    driver->runFor(0.4);
    ASSERT_EQ(layer->getNextIndex(), 1u);
    // A dot ahead whose square does not cover dot 2 (display numbers).
    KiroDot* next = layer->getDots()->at<KiroDot>(1);
    // Index 0 is connected and 1 is the next dot, so the search starts at 2. A dot whose centre
    // lies in the next dot's square is passed over, since a tap there would count as correct.
    unsigned ahead = 2;
    while (next->containsWorldLocation(dotAt(layer, ahead))) ++ahead;
    tapDot(layer, ahead);
    KiroDot* flashed = layer->getDots()->at<KiroDot>(ahead);
    EXPECT_EQ(flashed->getOpacity(), 255);
    EXPECT_EQ(effectFiles("kiro_ma_batsu"), (std::vector<std::string>{"kiro_ma_batsu.mp3"}));
    // After 0.27 s the flash must have left no trace: the dot is transparent again and back at
    // full size, ready to be connected later.
    driver->runFor(0.27);
    EXPECT_EQ(flashed->getOpacity(), 0);
    EXPECT_FLOAT_EQ(flashed->getScale(), 1.0f);
    EXPECT_EQ(layer->getNextIndex(), 1u);
    // Unlike a correct tap, a wrong one does not hold the 0.8 s lock, so the next tap below needs
    // no further wait.
    EXPECT_FALSE(layer->isTapLocked());
    // The player may tap again at once: the next dot still counts.
    tapDot(layer, 1);
    EXPECT_EQ(effectFiles("kiro_ma_dot").back(), "kiro_ma_dot02.mp3");
}

TEST_F(PlayFlowTest, TapLockIgnoresTapsWhileADotAnimates) {
    KiroMainLayer* layer = open(0);
    driver->runUntil(5.5);
    tapDot(layer, 0);
    driver->runFor(0.4);
    const double tapTime = driver->now();
    tapDot(layer, 1);
    driver->runFor(0.2);
    tapDot(layer, 1);  // within 0.8 s: nothing
    tapDot(layer, 3);  // nor does a dot ahead flash
    // The voice sounds at the tap, but the index moves on only when the lock opens 0.8 s later. It
    // is therefore still 1 two frames before that moment and 2 one frame after it.
    driver->runUntil(tapTime + 0.8 - 2 * kFrame);
    EXPECT_EQ(layer->getNextIndex(), 1u);
    EXPECT_TRUE(layer->isTapLocked());
    driver->runUntil(tapTime + 0.8 + kFrame);
    EXPECT_EQ(layer->getNextIndex(), 2u);
    EXPECT_FALSE(layer->isTapLocked());
    EXPECT_EQ(effectFiles("kiro_ma_dot"),
              (std::vector<std::string>{"kiro_ma_dot01.mp3", "kiro_ma_dot02.mp3"}));
    // The tap on the dot at index 3 during the lock must not be taken as a mistake either.
    EXPECT_TRUE(effectFiles("kiro_ma_batsu").empty());
    // Tapping an already connected dot does nothing either.
    tapDot(layer, 0);
    EXPECT_EQ(effectFiles("kiro_ma_dot").size(), 2u);
    EXPECT_TRUE(effectFiles("kiro_ma_batsu").empty());
}

TEST_F(PlayFlowTest, OverlappingSquaresFavourTheNextDot) {
    KiroMainLayer* layer = open(0);
    driver->runUntil(5.5);
    tapDot(layer, 0);
    driver->runFor(0.4);
    // Move dot 3 right beside dot 2, so a touch between them lies in both squares.
    const stage::Point next = dotAt(layer, 1);
    // A hit square reaches 29 points from the centre of its dot. With the dots 20 apart, a touch
    // 10 to the right of dot 2 is 10 to the left of dot 3 and lies in both squares.
    layer->getDots()->at<KiroDot>(2)->setPosition(next + stage::Point(20, 0));
    driver->tap(next.x + 10, next.y);
    EXPECT_EQ(effectFiles("kiro_ma_dot").back(), "kiro_ma_dot02.mp3");
    EXPECT_TRUE(effectFiles("kiro_ma_batsu").empty());
    driver->runFor(0.9);
    EXPECT_EQ(layer->getNextIndex(), 2u);
    // Dot 3 is next now: the same kind of touch counts for it.
    driver->tap(next.x + 40, next.y);
    // The touch 40 points right of dot 2 is 20 right of dot 3, still within its 29.
    EXPECT_EQ(effectFiles("kiro_ma_dot").back(), "kiro_ma_dot03.mp3");
    EXPECT_TRUE(effectFiles("kiro_ma_batsu").empty());
}

TEST_F(PlayFlowTest, DragAcrossDotsConnectsOnlyWhereItBegan) {
    KiroMainLayer* layer = open(0);
    driver->runUntil(5.5);
    tapDot(layer, 0);
    driver->runFor(0.4);
    stage::Point from = dotAt(layer, 1);
    driver->down(from.x, from.y);
    // The finger stays down and passes over the dots at index 2 to 5, one in each frame, before it
    // lifts on the last of them.
    for (unsigned i = 2; i < 6; ++i) {
        driver->step();
        stage::Point p = dotAt(layer, i);
        stage::GLView* view = stage::GLView::getInstance();
        // The view takes touches in frame pixels, while dots are placed in design points, so the
        // move has to be converted before it is passed in directly.
        stage::Point px = view->convertDesignToFrame(p);
        int id = 0;
        view->handleTouchesMove(1, &id, &px.x, &px.y);
    }
    stage::Point end = dotAt(layer, 5);
    driver->up(end.x, end.y);
    driver->runFor(0.9);
    EXPECT_EQ(effectFiles("kiro_ma_dot"),
              (std::vector<std::string>{"kiro_ma_dot01.mp3", "kiro_ma_dot02.mp3"}));
    // The dots passed over are neither connected nor flashed as wrong: only the place where the
    // touch began is judged.
    EXPECT_TRUE(effectFiles("kiro_ma_batsu").empty());
    EXPECT_EQ(layer->getNextIndex(), 2u);
}

TEST_F(PlayFlowTest, CompletionStopsTheThemeAt3_8AndShowsTheResultAt8_3) {
    KiroMainLayer* layer = open(2);
    driver->runUntil(5.5);
    const unsigned n = static_cast<unsigned>(layer->getDots()->count());
    // Stops one dot short, so that the last tap can be made and timed separately below.
    for (unsigned i = 0; i + 1 < n; ++i) {
        tapDot(layer, i);
        driver->runFor(0.9);
    }
    // Drops the sounds of play so far, among them the volume set for the theme, so the lists below
    // hold only what follows from the last dot.
    driver->clearSounds();
    const double last = driver->now();
    tapDot(layer, n - 1);

    driver->runUntil(last + 0.8 + kFrame);
    EXPECT_TRUE(layer->getCompletePicture()->isVisible());
    EXPECT_FALSE(layer->getPauseMenu()->isVisible());
    // Completion hides the dots and lines and leaves only the start dot, at its full size.
    for (unsigned i = 0; i < n; ++i) {
        EXPECT_EQ(layer->getDots()->at<KiroDot>(i)->isVisible(), i == 0) << i;
    }
    EXPECT_FLOAT_EQ(layer->getDots()->at<KiroDot>(0)->getScale(), 1.0f);
    for (stage::Ref* line : *layer->getLines())
        EXPECT_FALSE(static_cast<KiroLine*>(line)->isVisible());

    driver->runUntil(last + 8.3 - 2 * kFrame);
    EXPECT_FALSE(layer->getResultMenu()->isVisible());
    driver->runUntil(last + 8.3 + kFrame);
    EXPECT_TRUE(layer->getResultMenu()->isVisible());
    EXPECT_FALSE(layer->getHomeButton()->isVisible());
    EXPECT_FALSE(layer->getFinishLabel()->isVisible());
    EXPECT_EQ(layer->getCompletePicture()->getOpacity(), 255);
    EXPECT_EQ(layer->getFinishLabel()->getPosition(), stage::Point(185, 190));

    // The completion begins when the last dot's lock opens at 0.8 s, and the rest follows from
    // there: the theme stops and the label falls 3.0 s later, the label bounces at 4.5 s, the last
    // voice comes at 5.5 s and the result menu at 7.5 s, which makes 8.3 s after the tap.
    expectTimes(timesOf("effect kiro_ma_showimage.mp3"), {last + 0.8});
    expectTimes(timesOf("music stop"), {last + 3.8});
    expectTimes(timesOf("effect kiro_ma_fallfinishlabel.mp3"), {last + 3.8});
    expectTimes(timesOf("effect kiro_ma_boundfinishlabel.mp3"), {last + 5.3});
    expectTimes(timesOf("effect kiro_ma_yokudekimashita.mp3"), {last + 6.3});
    auto volumes = driver->soundsStarting("music volume");
    ASSERT_FALSE(volumes.empty());
    EXPECT_FLOAT_EQ(volumes.back().event.value, 1.0f);

    // The white veil lies over picture, dots and lines.
    bool veil = false;
    for (stage::Node* child : layer->getChildren()) {
        // The veil has no getter, so it is found by its z order of 5, above the lines at 2 and the
        // dots at 3.
        if (child->getZOrder() == 5) {
            veil = true;
            EXPECT_EQ(child->getOpacity(), 128);
            EXPECT_EQ(child->getPosition(), stage::Point(160, 240));
        }
    }
    EXPECT_TRUE(veil);
    // Taps on the picture (away from the result buttons) do nothing any more.
    driver->clearSounds();
    int tapped = 0;
    for (unsigned i = 0; i < n; ++i) {
        bool onButton = false;
        // A dot lying under a visible result button is left out, because tapping there would press
        // the button and make a sound. Hidden items do not matter.
        for (stage::Node* item : layer->getResultMenu()->getChildren()) {
            onButton |= item->isVisible() &&
                        static_cast<stage::MenuItem*>(item)->rect().containsPoint(dotAt(layer, i));
        }
        if (onButton) continue;
        tapDot(layer, i);
        ++tapped;
    }
    // If every dot were under a button, no tap would be made and the silence checked next would
    // prove nothing.
    EXPECT_GT(tapped, 0);
    EXPECT_TRUE(driver->sounds().empty());
    EXPECT_EQ(layer->getNextIndex(), n);
}

TEST_F(PlayFlowTest, PauseWithNoResumesPlay) {
    KiroMainLayer* layer = open(0);
    driver->runUntil(5.5);
    tap(kPauseButton);
    tap(kPauseButton);  // the dialog's blocker takes the second tap: one dialog
    EXPECT_EQ(countPauseDialogs(layer), 1);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isButtonLocked());
    EXPECT_EQ(effectFiles("kiro_buttonclick").size(), 1u);
    // Touches under the dialog reach nothing.
    tapDot(layer, 0);
    EXPECT_TRUE(effectFiles("kiro_ma_dot").empty());

    tap(kNoButton);
    EXPECT_EQ(countPauseDialogs(layer), 0);
    // One click for opening the dialog and one for No.
    EXPECT_EQ(effectFiles("kiro_buttonclick").size(), 2u);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isButtonLocked());
    tapDot(layer, 0);
    EXPECT_EQ(effectFiles("kiro_ma_dot").size(), 1u);
    // Lets the start dot just tapped settle before the dialog is opened a second time.
    driver->runFor(0.5);
    // The pause button works again, and close answers like No.
    tap(kPauseButton);
    EXPECT_EQ(countPauseDialogs(layer), 1);
    tap(kCloseButton);
    EXPECT_EQ(countPauseDialogs(layer), 0);
    EXPECT_TRUE(layer->isTouchEnabled());
}

TEST_F(PlayFlowTest, PauseHoldsTheLayersOwnStepsUntilNo) {
    KiroMainLayer* layer = open(0);
    driver->runUntil(5.5);
    const unsigned n = static_cast<unsigned>(layer->getDots()->count());
    connectAll(layer);  // the completion steps now wait on the layer
    ASSERT_EQ(layer->getNextIndex(), n);
    // The pause menu is hidden once complete; drive the pause as its button would.
    layer->_btnPauseCallback(nullptr);
    // Ten seconds are more than the whole completion takes, so without the hold the result menu
    // would have appeared by now.
    driver->runFor(10);
    EXPECT_FALSE(layer->getResultMenu()->isVisible());
    ASSERT_EQ(countPauseDialogs(layer), 1);
    tap(kNoButton);
    // The full 8.3 s is more than enough, since about 0.9 s of the completion had passed before
    // the pause.
    driver->runFor(8.3);
    EXPECT_TRUE(layer->getResultMenu()->isVisible());
}

// A pause within the last dot's 0.8 s holds the finish, reveal and reward sounds
// included, for as long as the dialog is up; No picks it up where it was.
TEST_F(PlayFlowTest, PauseDuringTheLastDotHoldsTheFinishUntilNo) {
    KiroMainLayer* layer = open(2);
    driver->runUntil(5.5);
    const unsigned n = static_cast<unsigned>(layer->getDots()->count());
    for (unsigned i = 0; i + 1 < n; ++i) {
        tapDot(layer, i);
        driver->runFor(0.9);
    }
    tapDot(layer, n - 1);
    // Pauses 0.3 s into the last dot's 0.8 s, before the finish has begun.
    driver->runFor(0.3);
    tap(kPauseButton);
    ASSERT_EQ(countPauseDialogs(layer), 1);
    driver->clearSounds();
    driver->runFor(10);
    // The dot's own pop runs on (its sound included); nothing of the finish sounds.
    for (const char* finish : {"effect kiro_ma_showimage", "effect kiro_ma_fallfinishlabel",
                               "effect kiro_ma_boundfinishlabel", "effect kiro_ma_yokudekimashita"})
        EXPECT_TRUE(timesOf(finish).empty()) << finish;
    EXPECT_FALSE(layer->getCompletePicture()->isVisible());
    EXPECT_TRUE(layer->getPauseMenu()->isVisible());
    EXPECT_FALSE(layer->getResultMenu()->isVisible());
    // The last dot is not counted while the dialog is up, although its own 0.8 s ran out long ago.
    EXPECT_EQ(layer->getNextIndex(), n - 1);

    const double no = driver->now();
    tap(kNoButton);
    // The overdue step runs with the No itself: the dot is counted and the picture appears without
    // a further wait.
    EXPECT_EQ(layer->getNextIndex(), n);
    EXPECT_TRUE(layer->getCompletePicture()->isVisible());
    EXPECT_FALSE(layer->getPauseMenu()->isVisible());
    expectTimes(timesOf("effect kiro_ma_showimage.mp3"), {no});
    // The completion now counts from the No instead of from the 0.8 s mark, so each time is 0.8 s
    // less than after the last tap: 8.3 becomes 7.5 for the result menu and 6.3 becomes 5.5 for
    // the last voice.
    driver->runUntil(no + 7.5 - 2 * kFrame);
    EXPECT_FALSE(layer->getResultMenu()->isVisible());
    driver->runUntil(no + 7.5 + 2 * kFrame);
    EXPECT_TRUE(layer->getResultMenu()->isVisible());
    expectTimes(timesOf("effect kiro_ma_yokudekimashita.mp3"), {no + 5.5});
}

TEST_F(PlayFlowTest, PauseWithYesGoesToTheLevelMenuHalfASecondLater) {
    // The four numbers all differ, so a level or fixed level passed on in the wrong place would
    // show in the menu below.
    KiroMainLayer* layer = open(20, 5, 1, 7);
    driver->runUntil(5.5);
    tap(kPauseButton);
    ASSERT_EQ(countPauseDialogs(layer), 1);
    driver->clearSounds();
    const double yes = driver->now();
    tap(kYesButton);
    EXPECT_EQ(effectFiles("kiro_buttonclick").size(), 1u);
    // The theme stops at the Yes itself; only the change of scene waits half a second.
    expectTimes(timesOf("music stop"), {yes});
    auto volumes = driver->soundsStarting("music volume");
    ASSERT_FALSE(volumes.empty());
    EXPECT_FLOAT_EQ(volumes.back().event.value, 1.0f);  // the theme's half volume is undone
    driver->runUntil(yes + 0.5 - 2 * kFrame);
    EXPECT_EQ(driver->currentLayerClass(), "KiroMainLayer");
    driver->runUntil(yes + 0.5 + 2 * kFrame);
    // While the fade runs, it is the running scene itself, and the driver's current layer is
    // already the one being opened.
    auto* fade =
        dynamic_cast<stage::TransitionFade*>(stage::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    auto* menu = dynamic_cast<KiroMenuLayer*>(driver->currentLayer());
    ASSERT_NE(menu, nullptr);
    // The scene's nine effects and twenty voices were let go right before the menu was built.
    auto unloads = driver->soundsStarting("unload kiro_ma_");
    // Nine effects and twenty voices make 29, with the effects first and the voices in the order
    // of their numbers.
    ASSERT_EQ(unloads.size(), 29u);
    EXPECT_EQ(unloads.front().what, "unload kiro_ma_boundstart.mp3");
    EXPECT_EQ(unloads.back().what, "unload kiro_ma_dot20.mp3");
    EXPECT_NEAR(unloads.front().t, yes + 0.5, kFrame);
    EXPECT_EQ(menu->getLevel(), 1);
    EXPECT_EQ(menu->getFixedLevel(), 7);
    EXPECT_EQ(effectFiles("kiro_buttonclick").size(), 1u);
}

TEST_F(PlayFlowTest, RetryOpensTheSamePictureFromTheStart) {
    KiroMainLayer* layer = open(12, 3, 0, -1);
    driver->runUntil(5.5);
    connectAll(layer);
    // connectAll has already run 0.9 s past the last tap, so this ends at 8.9 s, after the result
    // menu came up at 8.3 s.
    driver->runFor(8.0);
    ASSERT_TRUE(layer->getResultMenu()->isVisible());
    driver->clearSounds();
    const double retry = driver->now();
    tap(kRetryButton);
    tap(kTitleButton);  // the button lock lets only the first act
    driver->runUntil(retry + 0.5 + 2 * kFrame);
    auto* fade =
        dynamic_cast<stage::TransitionFade*>(stage::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    KiroMainLayer* again = playLayer();
    ASSERT_NE(again, nullptr);
    // Retry builds a new layer instead of resetting the old one, with the same item, category and
    // levels handed over.
    EXPECT_NE(again, layer);
    EXPECT_EQ(again->getItemCode(), 12);
    EXPECT_EQ(again->getCategoryId(), 3);
    EXPECT_EQ(again->getLevel(), 0);
    EXPECT_EQ(again->getFixedLevel(), -1);
    EXPECT_EQ(again->getNextIndex(), 0u);
    EXPECT_EQ(effectFiles("kiro_buttonclick").size(), 1u);
    // Its entry sequence runs again from the moment it entered.
    const double entered = driver->now();
    // Long enough for the first bounce at 1.0 s but not for the second at 1.5 s, hence exactly
    // one. The sounds were cleared before Retry, so it cannot come from the first entry.
    driver->runFor(1.1);
    EXPECT_EQ(timesOf("effect kiro_ma_boundstart.mp3").size(), 1u);
    // Allows 0.9 s instead of 1.0 s, because the layer entered up to two frames before the time
    // was read.
    EXPECT_GT(timesOf("effect kiro_ma_boundstart.mp3").front(), entered + 0.9);
}

TEST_F(PlayFlowTest, TitleButtonOpensTheTitleOfTheFixedLevel) {
    for (int fixedLevel : {-1, 4}) {
        SCOPED_TRACE(fixedLevel);
        // Each round starts on a freshly opened stage, so nothing of the first round's title or
        // textures reaches the second.
        stage::Director::getInstance()->purge();
        std::string error;
        ASSERT_TRUE(kirotest::openGameStage(error)) << error;
        KiroMainLayer* layer = open(3, 1, 0, fixedLevel);
        // The wait is relative here, since the clock may already stand far beyond 5.5 s in the
        // second round.
        driver->runFor(5.5);
        connectAll(layer);
        driver->runFor(8.0);
        ASSERT_TRUE(layer->getResultMenu()->isVisible());
        tap(kTitleButton);
        // Nothing of the picture stays cached; the title's images may be made already.
        stage::TextureCache* cache = stage::TextureCache::getInstance();
        size_t made = 0;
        for (const std::string& file : KiroTitleCreditLayer::imageFiles())
            if (cache->textureForKey(file)) ++made;
        // The total equals the number of title images found, so each texture still cached belongs
        // to the title and none to the picture.
        EXPECT_EQ(cache->getTextureCount(), made);
        driver->runFor(0.5 + 2 * kFrame);
        auto* title = dynamic_cast<KiroTitleCreditLayer*>(driver->currentLayer());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getFixedLevel(), fixedLevel);
    }
}

TEST_F(PlayFlowTest, BannerClicksOnceAndFreesTheButtonsHalfASecondLater) {
    KiroMainLayer* layer = open(1);
    driver->runFor(5.5);
    connectAll(layer);
    driver->runFor(8.0);
    ASSERT_TRUE(layer->getResultMenu()->isVisible());
    driver->clearSounds();
    // Gives the sound manager a current effect whose id can be compared after the click: the
    // banner's click must not take its place.
    KiroSoundManager::instance()->playEffectOne("Kiro/sounds/kiro_ma_batsu.mp3");
    const unsigned current = KiroSoundManager::instance()->getCurrentEffectId();
    tap(kBannerButton);
    tap(kBannerButton);  // within the 0.5 s: nothing
    EXPECT_EQ(effectFiles("kiro_buttonclick").size(), 1u);
    EXPECT_TRUE(layer->isButtonLocked());
    EXPECT_EQ(KiroSoundManager::instance()->getCurrentEffectId(), current);
    driver->runFor(0.5 + kFrame);
    // The banner does not leave the scene, so its lock has to open again, or the other result
    // buttons would stay dead.
    EXPECT_FALSE(layer->isButtonLocked());
    EXPECT_EQ(driver->currentLayerClass(), "KiroMainLayer");
    tap(kBannerButton);
    EXPECT_EQ(effectFiles("kiro_buttonclick").size(), 2u);
}

// A code the catalogue does not know builds no scene and loads no sounds for it: a
// failed scene is never shown, so nothing would unload them again.
TEST_F(PlayFlowTest, AnUnknownPictureLoadsNoSounds) {
    int preloads = 0;
    // The observer refers to the local counter, so it is taken off again before the test ends.
    stage::AudioEngine::setObserver([&](const stage::AudioEvent& e) {
        if (e.kind == stage::AudioEvent::Kind::EffectPreload) ++preloads;
    });
    for (int code : {-1, 50, 1000}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KiroMainLayer::sceneWithItemCode(code, 1, 0, -1), nullptr);
    }
    EXPECT_EQ(preloads, 0);
    // A known picture does load them, so the count above can see preloads.
    ASSERT_NE(KiroMainLayer::sceneWithItemCode(1, 1, 0, -1), nullptr);
    EXPECT_GT(preloads, 0);
    stage::AudioEngine::setObserver(nullptr);
}

// Without its art the banner is blank, but as large as the art, so an invisible button
// does not catch taps along the whole bottom strip.
TEST_F(PlayFlowTest, BlankBannerKeepsTheSizeOfItsArt) {
    KiroMainLayer* withArt = open(1);
    ASSERT_NE(withArt, nullptr);
    const stage::Rect art = withArt->getBannerButton()->rect();
    EXPECT_FLOAT_EQ(art.size.width, 180);
    EXPECT_FLOAT_EQ(art.size.height, 40);

    kirotest::TempDir dir("kiro-no-art");
    ASSERT_FALSE(dir.path().empty());
    // An empty folder as resource root makes the image files impossible to find, while item 1 is
    // still known and its scene still gets built.
    stage::FileUtils::getInstance()->setResourceRoot(dir.path() + "/");
    stage::Scene* scene = KiroMainLayer::sceneWithItemCode(1, 1, 0, -1);
    ASSERT_NE(scene, nullptr);
    auto* blank = static_cast<KiroMainLayer*>(scene->getChildren().front());
    // The whole rectangle is compared, so the blank button must also stand in the same place.
    EXPECT_TRUE(blank->getBannerButton()->rect().equals(art));
}

TEST_F(PlayFlowTest, HomeButtonEndsTheSoundsWithoutLeaving) {
    KiroMainLayer* layer = open(1);
    driver->runFor(5.5);
    KiroSoundManager* before = KiroSoundManager::instance();
    // Makes sure a theme is playing, otherwise the empty path checked at the end would prove
    // nothing.
    ASSERT_FALSE(before->getCurrentMusicPath().empty());
    // The home button is hidden, so its callback is called directly. The second call meets the
    // button lock, which is why only one click is heard.
    layer->_btnHomeCallback(nullptr);
    layer->_btnHomeCallback(nullptr);
    EXPECT_EQ(effectFiles("kiro_buttonclick").size(), 1u);
    driver->runFor(1.0 + kFrame);
    EXPECT_EQ(KiroSoundManager::instance()->getCurrentMusicPath(), "");
    EXPECT_EQ(driver->currentLayerClass(), "KiroMainLayer");
    // In contrast to the banner, the home button does not give the lock back.
    EXPECT_TRUE(layer->isButtonLocked());
}

TEST_F(PlayFlowTest, NewGLContextMidGameKeepsThePictureWhereItWas) {
    KiroMainLayer* layer = open(2);
    driver->runUntil(5.5);
    for (unsigned i = 0; i < 3; ++i) {
        tapDot(layer, i);
        driver->runFor(0.9);
    }
    // The surface loses its context; the renderer entry runs again with the view set.
    ASSERT_TRUE(kirotest::gameSurface().recreateContext());
    kiro::rendererInit(640, 960);
    driver->runFor(0.5);
    EXPECT_EQ(playLayer(), layer);
    // The three connected dots are kept: the layer lives on and only what belongs to the graphics
    // context is made anew.
    EXPECT_EQ(layer->getNextIndex(), 3u);
    // The four bounces are those of the one entry sequence, at 1.0, 1.5, 3.5 and 4.0 s.
    EXPECT_EQ(timesOf("effect kiro_ma_boundstart.mp3").size(), 4u);  // no new entry sequence
    if (stage::Texture2D* texture = layer->getPicture()->getTexture()) {
        EXPECT_NE(texture->getName(), 0u);  // rebuilt in the new context
    }
    tapDot(layer, 3);
    EXPECT_EQ(effectFiles("kiro_ma_dot").back(), "kiro_ma_dot04.mp3");
}

TEST_F(PlayFlowTest, UnknownItemCodeBuildsNoScene) {
    EXPECT_EQ(KiroMainLayer::sceneWithItemCode(50, 1, 0, -1), nullptr);
    EXPECT_EQ(KiroMainLayer::sceneWithItemCode(-1, 1, 0, -1), nullptr);
}

namespace {

// Counts the answers a dialog reports, so that a second report shows as a number above 1 and one
// of the wrong kind in the other counter.
class CountingDelegate : public KiroPauseDelegate {
  public:
    int cancels = 0;
    int returns = 0;
    void dismissPauseWithCancel() override { ++cancels; }
    void dismissPauseWithReturn() override { ++returns; }
};

}  // namespace

TEST_F(PlayFlowTest, PauseDialogReportsOnlyTheFirstAnswerAndOnlyOnStage) {
    CountingDelegate delegate;
    stage::Layer* parent = stage::Layer::create();
    KiroPauseLayer* dialog = KiroPauseLayer::create(&delegate);
    ASSERT_NE(dialog, nullptr);
    // The dialog takes itself off its parent when answered. The extra reference keeps it alive for
    // the checks after that and is given back at the end.
    dialog->retain();
    parent->addChild(dialog);
    dialog->btnNoCallback(nullptr);  // not entered yet: ignored
    EXPECT_EQ(delegate.cancels, 0);

    // The parent belongs to no running scene, so it is entered by hand, which enters the dialog
    // with it. Only from here on does the dialog accept an answer.
    parent->onEnter();
    dialog->btnNoCallback(nullptr);
    dialog->btnCloseCallback(nullptr);
    dialog->btnYesCallback(nullptr);
    // Close and Yes come after No and are ignored, so there is one cancel and no return.
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_EQ(delegate.returns, 0);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(dialog->getDelegate(), nullptr);  // forgotten on leaving the stage
    parent->onExit();
    dialog->release();
}
