/*
 * Forwards each request for a screen, an image list or a prefetch to the matching function in one
 * shared set, and puts layers and scenes on the stage. A caller takes a scene from a factory call
 * and passes it to replaceWith, which accepts the null an unset factory yields.
 */
#include "game/core/KiroSceneChange.h"

#include <utility>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace {

// Local to the function, so the set is built on first use, whatever the order of static
// initialisation.
KiroSceneChange::Screens& screens() {
    static KiroSceneChange::Screens set;
    return set;
}

}  // namespace

// Swaps the whole set: a factory left empty in next also clears the one set earlier.
void KiroSceneChange::setScreens(Screens next) {
    screens() = std::move(next);
}

stage::Scene* KiroSceneChange::titleReturningTo(int fixedLevel) {
    const Screens& s = screens();
    // Calling an empty std::function throws, hence the test here and in the other forwarders.
    return s.titleReturningTo ? s.titleReturningTo(fixedLevel) : nullptr;
}

std::vector<std::string> KiroSceneChange::titleImages() {
    const Screens& s = screens();
    return s.titleImages ? s.titleImages() : std::vector<std::string>();
}

stage::Scene* KiroSceneChange::menuWithLevel(int level, int fixedLevel) {
    const Screens& s = screens();
    return s.menuWithLevel ? s.menuWithLevel(level, fixedLevel) : nullptr;
}

void KiroSceneChange::prefetchMenuImages(int level) {
    const Screens& s = screens();
    if (s.prefetchMenuImages) s.prefetchMenuImages(level);
}

void KiroSceneChange::predecodeMenuImages() {
    const Screens& s = screens();
    if (s.predecodeMenuImages) s.predecodeMenuImages();
}

stage::Scene* KiroSceneChange::playWithItemCode(int itemCode, int categoryId, int level,
                                                int fixedLevel) {
    const Screens& s = screens();
    return s.playWithItemCode ? s.playWithItemCode(itemCode, categoryId, level, fixedLevel)
                              : nullptr;
}

std::vector<std::string> KiroSceneChange::playImages(int itemCode) {
    const Screens& s = screens();
    return s.playImages ? s.playImages(itemCode) : std::vector<std::string>();
}

stage::Scene* KiroSceneChange::sceneWith(stage::Layer* layer) {
    if (!layer) return nullptr;
    stage::Scene* scene = stage::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

void KiroSceneChange::replaceWith(stage::Scene* next, float fadeSeconds) {
    if (!next) return;
    // The fade is itself a scene that wraps next, so the director is given one or the other.
    stage::Scene* fade = stage::TransitionFade::create(fadeSeconds, next);
    stage::Director::getInstance()->replaceScene(fade ? fade : next);
}
