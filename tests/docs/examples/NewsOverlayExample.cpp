// A title scene that shows the day's news once per run, two seconds after it appears.
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "framework/news/OrvelLayer.h"

stage::Scene* titleSceneWithNews() {
    stage::Scene* scene = stage::Scene::create();
    scene->addChild(stage::Layer::create());
    // "hello" is this app's code in the news list; layout 1 is the portrait banner. On
    // top of everything (z 100); the overlay removes itself when it is closed or has
    // nothing to show.
    if (OrvelLayer* news = OrvelLayer::create("hello", 1, 2.0f)) scene->addChild(news, 100);
    return scene;
}
