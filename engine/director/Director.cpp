/*
 * Drives the frame loop and holds the scene on stage. Scene changes are only queued in nextScene_;
 * mainLoop applies them at the start of a frame, before schedules, actions and drawing. The
 * director keeps one reference on nextScene_ and one on runningScene_, which applyNextScene,
 * finishTransition and purge move or drop. A fade is itself the running scene until its finish
 * handler puts its incoming scene in its place.
 */
#include "engine/director/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/core/GLThread.h"
#include "engine/core/Scheduler.h"
#include "engine/core/WinSize.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace stage {

namespace {
// The game's design size, used until a view with a design resolution is set.
constexpr Size kDefaultWinSize(320, 480);
}  // namespace

Director* Director::getInstance() {
    static Director* director = new Director();  // lives for the whole process
    return director;
}

Director::Director()
    : scheduler_(Scheduler::getMain()),
      actionManager_(ActionManager::getMain()),
      touchDispatcher_(new TouchDispatcher()) {
    // What the floors below need from the director, handed down once.
    GLView::getInstance()->setTouchDelegate(touchDispatcher_);
    // The source may capture this because getInstance never deletes the director. Each call of it
    // reads the view anew, so a view set later changes the answer.
    WinSize::setSource([this] { return getWinSize(); });
    Texture2D::setContentScaleFactor(contentScaleFactor_);
}

Director::~Director() = default;

void Director::setOpenGLView(GLView* view) {
    STAGE_ASSERT_GL_THREAD();
    view_ = view;
}

void Director::runWithScene(Scene* scene) {
    STAGE_ASSERT_GL_THREAD();
    // With a scene already running this is a plain replacement and animating_ keeps its value, so
    // a stopped director stays stopped.
    if (runningScene_ || !scene) {
        replaceScene(scene);
        return;
    }
    replaceScene(scene);
    animating_ = true;
}

void Director::replaceScene(Scene* scene) {
    STAGE_ASSERT_GL_THREAD();
    if (!scene || scene == nextScene_) return;
    // An autoreleased scene would otherwise be gone after the drain that ends mainLoop, before the
    // next frame can apply it.
    scene->retain();
    // A later replacement within the same frame wins.
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionFade*>(runningScene_) != nullptr;
}

void Director::applyNextScene() {
    if (!nextScene_) return;
    // Taken out of the queue before any call-back runs, so a replaceScene made in onExit or
    // onEnter waits for the next frame instead of being overwritten.
    Scene* incoming = nextScene_;
    nextScene_ = nullptr;  // the director's reference moves to runningScene_
    Scene* outgoing = runningScene_;
    auto* fade = dynamic_cast<TransitionFade*>(incoming);
    auto* fadingOut = dynamic_cast<TransitionFade*>(outgoing);

    if (outgoing) {
        // A fade hands over the outgoing scene itself; it leaves the stage when the fade ends.
        if (!fade || fadingOut) {
            // Reached when a plain scene comes in, or when the outgoing scene is itself a fade,
            // even if another fade follows it.
            outgoing->onExitTransitionDidStart();
            outgoing->onExit();
            outgoing->cleanup();
        }
    }
    runningScene_ = incoming;
    if (fade) {
        // The fade owns the outgoing scene from now on (a fade replacing a fade
        // starts from black, with nothing to fade out).
        fade->setOutScene(fadingOut ? nullptr : outgoing);
        fade->setFinishHandler([this](Scene* in) { finishTransition(in); });
    }
    // Comes after setOutScene, since the director's reference may be the last one.
    if (outgoing) outgoing->release();

    incoming->onEnter();
    if (!fade) incoming->onEnterTransitionDidFinish();
    // For a fade the observer hears of the incoming scene when the fade starts; finishTransition
    // does not report it again.
    if (sceneEnterObserver_) sceneEnterObserver_(fade ? fade->getInScene() : incoming);
}

void Director::finishTransition(Scene* incoming) {
    STAGE_ASSERT_GL_THREAD();
    auto* fade = dynamic_cast<TransitionFade*>(runningScene_);
    // Ignores a finish that no longer matches the stage: the running scene is not a fade, or it
    // fades to another scene.
    if (!fade || !incoming || fade->getInScene() != incoming) return;
    // runningScene_ needs its own reference before the fade is released below, along with whatever
    // references the fade holds.
    incoming->retain();
    runningScene_ = incoming;
    // The fade leaves the stage; its incoming scene stays on it.
    fade->onExit();
    fade->cleanup();
    fade->release();
}

void Director::pause() {
    STAGE_ASSERT_GL_THREAD();
    paused_ = true;
}

void Director::resume() {
    STAGE_ASSERT_GL_THREAD();
    paused_ = false;
}

void Director::stopAnimation() {
    STAGE_ASSERT_GL_THREAD();
    animating_ = false;
}

void Director::startAnimation() {
    STAGE_ASSERT_GL_THREAD();
    animating_ = true;
}

void Director::setContentScaleFactor(float scale) {
    if (scale > 0) contentScaleFactor_ = scale;
    Texture2D::setContentScaleFactor(contentScaleFactor_);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

Size Director::getWinSize() const {
    if (view_) {
        const Size& design = view_->getDesignResolutionSize();
        // A view whose design size is still zero in either direction counts as no view.
        if (design.width > 0 && design.height > 0) return design;
    }
    return kDefaultWinSize;
}

Size Director::getVisibleSize() const {
    if (view_) {
        Size visible = view_->getVisibleSize();
        if (visible.width > 0 && visible.height > 0) return visible;
    }
    return getWinSize();
}

Point Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Point();
}

Point Director::convertToGL(const Point& point) const {
    // With the default height of 480, y = 100 becomes 380, and converting 380 gives 100 again.
    return Point(point.x, getWinSize().height - point.y);
}

void Director::end() {
    STAGE_ASSERT_GL_THREAD();
    ended_ = true;
}

void Director::mainLoop(float dt) {
    scheduler_->bindToCurrentThread();
    if (animating_ && !ended_) {
        applyNextScene();
        // Pausing stops only schedules and actions: scene changes, drawing, the audio clock and
        // the frame count go on.
        if (!paused_) {
            scheduler_->update(dt);
            actionManager_->update(dt);
        }
        drawScene();
        AudioEngine::advanceClock(dt);
        ++totalFrames_;
    }
    // Runs even while stopped or ended, so autoreleased objects do not pile up.
    AutoreleasePool::current().drain();
}

bool Director::canDraw() const {
    // Logic runs without a view or GL context (tests); drawing needs both.
    return view_ && Renderer::hasCurrentContext();
}

void Director::drawScene() {
    if (!canDraw()) return;
    Renderer* renderer = Renderer::getInstance();
    renderer->beginFrame();
    if (runningScene_) {
        RefPtr<Scene> scene(runningScene_);
        scene->visit(*renderer, AffineTransform::identity(), 255);
    }
    renderer->endFrame();
}

void Director::setGLDefaultValues() {
    Renderer::getInstance()->setDefaultState();
}

void Director::setSceneEnterObserver(std::function<void(Scene*)> observer) {
    sceneEnterObserver_ = std::move(observer);
}

void Director::purge() {
    STAGE_ASSERT_GL_THREAD();
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (Scene* scene = runningScene_) {
        // Cleared before the exit call-backs, so isInTransition is already false if they ask.
        runningScene_ = nullptr;
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
        scene->release();
    }
    // These resets follow the scene's call-backs, so actions and schedules added there are dropped
    // too.
    touchDispatcher_->reset();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    view_ = nullptr;
    // The same instance is used again after a purge, so its settings are put back here, not by a
    // constructor.
    paused_ = false;
    animating_ = true;
    ended_ = false;
    displayStats_ = false;
    contentScaleFactor_ = 1;
    Texture2D::setContentScaleFactor(contentScaleFactor_);
    animationInterval_ = 1.0 / 60;
    totalFrames_ = 0;
    sceneEnterObserver_ = nullptr;
    // Drained last to include what the steps above autoreleased.
    AutoreleasePool::current().drain();
}

}  // namespace stage
