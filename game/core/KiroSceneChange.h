#pragma once

#include <functional>
#include <string>
#include <vector>

namespace stage {
class Layer;
class Scene;
}  // namespace stage

// How the game's screens are put on the stage: one scene a screen, and a fade through black
// from one screen to the next. A screen reaches the next one only through the factories
// here, which the application sets at launch, so that the screens do not include each
// other. GL thread only.
class KiroSceneChange {
  public:
    // The screens a scene change leads to, as the application makes them.
    struct Screens {
        // The title the menu and play screens go back to: the normal one when no level is
        // fixed (-1), else the fixed-level title of fixedLevel.
        std::function<stage::Scene*(int fixedLevel)> titleReturningTo;
        // The images every title screen loads, for decoding them ahead.
        std::function<std::vector<std::string>()> titleImages;
        // The picture menu of a level (0-10), every way back from which returns to
        // fixedLevel (-1 for none).
        std::function<stage::Scene*(int level, int fixedLevel)> menuWithLevel;
        // Starts decoding the menu's images for the level, for the screen leading to it.
        std::function<void(int level)> prefetchMenuImages;
        // Starts decoding the pixels of the images every level's menu shows, for a screen
        // that may lead to a menu later (their textures are made by the prefetch above).
        std::function<void()> predecodeMenuImages;
        // The play scene of a picture; the four values travel on to retry and back.
        std::function<stage::Scene*(int itemCode, int categoryId, int level, int fixedLevel)>
            playWithItemCode;
        // The images the play screen of a picture shows from its start (empty for an unknown
        // code), for making their textures ahead.
        std::function<std::vector<std::string>(int itemCode)> playImages;
    };
    // Sets the screens that the calls below make from now on. Until then, and for a factory
    // left empty, a scene is null (so a change leaves the player where they are), a list of
    // images is empty and a prefetch does nothing.
    static void setScreens(Screens screens);

    static stage::Scene* titleReturningTo(int fixedLevel);
    static std::vector<std::string> titleImages();
    static stage::Scene* menuWithLevel(int level, int fixedLevel);
    static void prefetchMenuImages(int level);
    static void predecodeMenuImages();
    static stage::Scene* playWithItemCode(int itemCode, int categoryId, int level, int fixedLevel);
    static std::vector<std::string> playImages(int itemCode);

    // A new autoreleased scene holding the layer; null when the layer is null (a screen
    // that failed to build) or no scene could be made.
    static stage::Scene* sceneWith(stage::Layer* layer);
    // Fades from the running scene to next over fadeSeconds (the director swaps them at the
    // start of the next frame). A null next leaves the player where they are rather than
    // handing the director nothing; when no fade can be made the scene is cut to.
    static void replaceWith(stage::Scene* next, float fadeSeconds);
};
