/*
 * Builds an autoreleased root node as large as WinSize reports, placed by its origin although its
 * anchor is the centre.
 */
#include "engine/scene/Scene.h"

#include "engine/core/WinSize.h"

namespace stage {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    Node::init();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(WinSize::get());
    return true;
}

}  // namespace stage
