/*
 * Checks how scenes are built, replaced and requested through a table of callbacks shared by the
 * whole program. One test wraps a layer in a scene, one reads the replacement left pending in the
 * director, and one installs callbacks that log their arguments and compares the log. The callback
 * table, the director and the autorelease pool outlive a test, so the fixture clears them after
 * each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "game/core/KiroSceneChange.h"

namespace {

class KiroSceneChangeTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Callbacks installed by a test capture its locals by reference, so they must not stay set
        // once the test body has ended.
        KiroSceneChange::setScreens({});
        // A replacement asked for stays pending in the director until the next frame.
        stage::Director::getInstance()->purge();
        // No frame runs in these tests, so the pool is emptied by hand.
        stage::AutoreleasePool::current().drain();
    }
};

TEST_F(KiroSceneChangeTest, AScreenGetsASceneOfItsOwnAndAFailedOneNone) {
    stage::Layer* layer = stage::Layer::create();
    stage::Scene* scene = KiroSceneChange::sceneWith(layer);
    ASSERT_NE(scene, nullptr);
    // A fatal check, because front() on an empty list would be undefined.
    ASSERT_EQ(scene->getChildren().size(), 1u);
    EXPECT_EQ(scene->getChildren().front(), layer);
    EXPECT_EQ(layer->getParent(), scene);

    EXPECT_EQ(KiroSceneChange::sceneWith(nullptr), nullptr);
}

TEST_F(KiroSceneChangeTest, TheNextScreenFadesInAndAMissingOneChangesNothing) {
    stage::Director* director = stage::Director::getInstance();
    // A scene left pending by an earlier test would spoil the null check below, so the clean start
    // is asserted first.
    ASSERT_EQ(director->getNextScene(), nullptr);
    KiroSceneChange::replaceWith(nullptr, 0.5f);
    EXPECT_EQ(director->getNextScene(), nullptr);

    stage::Scene* next = KiroSceneChange::sceneWith(stage::Layer::create());
    KiroSceneChange::replaceWith(next, 0.5f);
    // What waits in the director is the fade, not the requested scene; that one is found inside
    // it.
    auto* fade = dynamic_cast<stage::TransitionFade*>(director->getNextScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getInScene(), next);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
}

TEST_F(KiroSceneChangeTest, TheScreensSetAtLaunchGetTheNumbersAsPassedAndNoneSetMakeNothing) {
    // Before the application sets the screens, every change leaves the player where they are.
    EXPECT_EQ(KiroSceneChange::titleReturningTo(-1), nullptr);
    EXPECT_EQ(KiroSceneChange::menuWithLevel(0, -1), nullptr);
    EXPECT_EQ(KiroSceneChange::playWithItemCode(0, 1, 0, -1), nullptr);
    EXPECT_TRUE(KiroSceneChange::titleImages().empty());
    EXPECT_TRUE(KiroSceneChange::playImages(0).empty());
    // These two return nothing to compare, so the test only asks that they come back without
    // callbacks set.
    KiroSceneChange::prefetchMenuImages(0);
    KiroSceneChange::predecodeMenuImages();

    std::vector<std::string> calls;
    // All three scene callbacks return this one scene, so pointer equality below proves that their
    // result is handed back unchanged.
    stage::Scene* made = KiroSceneChange::sceneWith(stage::Layer::create());
    KiroSceneChange::Screens screens;
    screens.titleReturningTo = [&](int fixedLevel) {
        calls.push_back("title " + std::to_string(fixedLevel));
        return made;
    };
    screens.titleImages = [&] {
        calls.push_back("title images");
        return std::vector<std::string>{"t.png"};
    };
    screens.menuWithLevel = [&](int level, int fixedLevel) {
        calls.push_back("menu " + std::to_string(level) + " " + std::to_string(fixedLevel));
        return made;
    };
    screens.prefetchMenuImages = [&](int level) {
        calls.push_back("menu images " + std::to_string(level));
    };
    screens.predecodeMenuImages = [&] { calls.push_back("menu pixels"); };
    screens.playWithItemCode = [&](int itemCode, int categoryId, int level, int fixedLevel) {
        calls.push_back("play " + std::to_string(itemCode) + " " + std::to_string(categoryId) +
                        " " + std::to_string(level) + " " + std::to_string(fixedLevel));
        return made;
    };
    screens.playImages = [&](int itemCode) {
        calls.push_back("play images " + std::to_string(itemCode));
        return std::vector<std::string>{"p.png", "q.png"};
    };
    KiroSceneChange::setScreens(screens);

    EXPECT_EQ(KiroSceneChange::titleReturningTo(4), made);
    EXPECT_EQ(KiroSceneChange::titleImages(), std::vector<std::string>{"t.png"});
    EXPECT_EQ(KiroSceneChange::menuWithLevel(2, 7), made);
    KiroSceneChange::prefetchMenuImages(9);
    KiroSceneChange::predecodeMenuImages();
    // Four different numbers, so swapped arguments would change the logged "play 41 6 1 -1".
    EXPECT_EQ(KiroSceneChange::playWithItemCode(41, 6, 1, -1), made);
    EXPECT_EQ(KiroSceneChange::playImages(17), (std::vector<std::string>{"p.png", "q.png"}));
    // The whole log is compared in order, so a callback run twice or a call sent to the wrong one
    // also fails.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"title 4", "title images", "menu 2 7", "menu images 9",
                                        "menu pixels", "play 41 6 1 -1", "play images 17"}));
}

}  // namespace
