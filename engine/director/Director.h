#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace stage {

class ActionManager;
class GLView;
class Scene;
class Scheduler;
class TouchDispatcher;

// Runs the show: the running scene, scene changes, the game clock (scheduler and
// action manager), drawing and the end-of-frame autorelease drain. The host calls
// mainLoop once per frame with the frame's delta; the thread that does is the GL thread.
// GL thread only (debug builds check the scene changes and the state switches).
class Director {
  public:
    static Director* getInstance();

    // The view to draw into (not owned). Without a view, or without a current GL
    // context, frames run their logic but draw nothing.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }

    // The first scene; like replaceScene it enters at the start of the next frame.
    void runWithScene(Scene* scene);
    // Swaps the running scene at the start of the next frame (the old one leaves
    // the stage and is cleaned up). Pass a TransitionFade to fade over.
    void replaceScene(Scene* scene);
    // The scene on the stage (a TransitionFade while one runs); null before the first frame.
    Scene* getRunningScene() const { return runningScene_; }
    // The scene that enters at the start of the next frame, if any.
    Scene* getNextScene() const { return nextScene_; }
    // True while a TransitionFade is the running scene (touches are not dispatched then).
    bool isInTransition() const;

    // Paused: no ticks (actions, schedules), frames still drawn.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Stopped: mainLoop only drains the autorelease pool; nothing ticks or draws.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // Pixels per point (textures divide their pixel size by it).
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // Seconds per frame the host aims at (1/60 by default).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // Statistics flag (kept for the host; nothing is drawn for it).
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }

    // The design size of the view (320 x 480 until a view with a design resolution is set).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Flips y of a design point measured from the top left to the bottom left (and back).
    Point convertToGL(const Point& point) const;

    // Asks the host to leave its loop; later frames do nothing but drain.
    void end();
    bool hasEnded() const { return ended_; }

    // One frame: pending scene change, tick unless paused, draw, audio clock,
    // autorelease drain. Only the drain while animation is stopped.
    void mainLoop(float dt);

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }

    // Blending and depth state the renderer expects (needs a current GL context).
    void setGLDefaultValues();
    // Frames run (with animation on) since start or purge.
    unsigned getTotalFrames() const { return totalFrames_; }
    // Called with each scene as it enters the stage: the new scene of a plain
    // replacement, the incoming scene when a fade starts. Empty to clear.
    void setSceneEnterObserver(std::function<void(Scene*)> observer);

    // Drops the scenes, every action and schedule and the view, and resets the
    // flags (for tests and shutdown). The director stays usable.
    void purge();

    // Called by a finishing TransitionFade: its incoming scene becomes the running
    // scene at once (it is already on the stage).
    void finishTransition(Scene* incoming);

  private:
    Director();
    ~Director();
    void applyNextScene();
    void drawScene();
    bool canDraw() const;

    GLView* view_ = nullptr;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool paused_ = false, animating_ = true, ended_ = false, displayStats_ = false;
    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    unsigned totalFrames_ = 0;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    TouchDispatcher* touchDispatcher_;
    std::function<void(Scene*)> sceneEnterObserver_;
};

}  // namespace stage
