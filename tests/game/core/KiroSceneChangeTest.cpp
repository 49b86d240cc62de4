#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "game/core/KiroSceneChange.h"

namespace {

class KiroSceneChangeTest : public ::testing::Test {
  protected:
    void TearDown() override { stage::AutoreleasePool::current().drain(); }
};

TEST_F(KiroSceneChangeTest, AScreenGetsASceneOfItsOwnAndAFailedOneNone) {
    stage::Layer* layer = stage::Layer::create();
    stage::Scene* scene = KiroSceneChange::sceneWith(layer);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildren().size(), 1u);
    EXPECT_EQ(scene->getChildren().front(), layer);
    EXPECT_EQ(layer->getParent(), scene);

    EXPECT_EQ(KiroSceneChange::sceneWith(nullptr), nullptr);
}

TEST_F(KiroSceneChangeTest, TheNextScreenFadesInAndAMissingOneChangesNothing) {
    stage::Director* director = stage::Director::getInstance();
    ASSERT_EQ(director->getNextScene(), nullptr);
    KiroSceneChange::replaceWith(nullptr, 0.5f);
    EXPECT_EQ(director->getNextScene(), nullptr);

    stage::Scene* next = KiroSceneChange::sceneWith(stage::Layer::create());
    KiroSceneChange::replaceWith(next, 0.5f);
    auto* fade = dynamic_cast<stage::TransitionFade*>(director->getNextScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getInScene(), next);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
}

}  // namespace
