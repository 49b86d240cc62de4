#pragma once

namespace stage {
class Layer;
class Scene;
}  // namespace stage

// How the game's screens are put on the stage: one scene a screen, and a fade through black
// from one screen to the next. GL thread only.
class KiroSceneChange {
  public:
    // A new autoreleased scene holding the layer; null when the layer is null (a screen
    // that failed to build) or no scene could be made.
    static stage::Scene* sceneWith(stage::Layer* layer);
    // Fades from the running scene to next over fadeSeconds (the director swaps them at the
    // start of the next frame). A null next leaves the player where they are rather than
    // handing the director nothing; when no fade can be made the scene is cut to.
    static void replaceWith(stage::Scene* next, float fadeSeconds);
};
