#include "game/core/KiroSceneChange.h"

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

stage::Scene* KiroSceneChange::sceneWith(stage::Layer* layer) {
    if (!layer) return nullptr;
    stage::Scene* scene = stage::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

void KiroSceneChange::replaceWith(stage::Scene* next, float fadeSeconds) {
    if (!next) return;
    stage::Scene* fade = stage::TransitionFade::create(fadeSeconds, next);
    stage::Director::getInstance()->replaceScene(fade ? fade : next);
}
