#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/GameStage.h"

namespace bench {

// The runner shows the splash (two images with their fades) for this many frames before
// the title enters: 4.7 s.
constexpr long kSplashFrames = 282;
// Where the title puts its Lv1, Lv2 and Lv3 buttons.
constexpr float kLevelButtonY = 108;
const stage::Point kLevelButtons[3] = {
    {73, kLevelButtonY}, {162, kLevelButtonY}, {251, kLevelButtonY}};
// The title's buttons have faded in 4.1 s after it entered.
constexpr double kTitleReady = 4.5;

// The layer of the running scene if it is a T, else null.
template <class T>
T* runningLayer() {
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

// A node's position in design points.
stage::Point worldPosition(const stage::Node* node);

// Runs touches on the game in this process (a dry run) and writes them as script lines
// for the headless runner, at the runner's frames: the game here starts with the title
// (runWithScene before the first step), the runner shows the splash first, so frame k
// here is frame kSplashFrames + k there. GL thread only.
class ScriptRecorder {
  public:
    ScriptRecorder(GameStage& stage, std::FILE* out) : stage_(stage), out_(out) {}

    void tap(const stage::Point& p);
    // Down, a move of the finger and up, three frames apart.
    void flick(const stage::Point& from, const stage::Point& to);
    // Steps until ready() holds (false after `limit` seconds), then `margin` seconds more.
    bool waitFor(const std::function<bool()>& ready, double limit, double margin);
    void wait(int frames);
    // A comment line in the script.
    void comment(const std::string& text);
    // Notes that a screen (a stretch of frames named for what happens in them) starts
    // with the runner's next frame.
    void mark(const std::string& screen);

    // The runner's frame that the next touch or step lands in, and its time in seconds.
    long runnerFrame() const { return kSplashFrames + frames_; }
    double now() const { return runnerFrame() * GameStage::kStep; }
    // The marks in order: screen name and the runner's frame it starts with.
    const std::vector<std::pair<std::string, long>>& marks() const { return marks_; }

  private:
    // A command's time for the script: half a frame before the frame it is meant for, so
    // that the runner (which takes the first frame whose clock reaches the time) lands it
    // in exactly that frame however the decimals round.
    double scriptTime() const { return (runnerFrame() - 0.5) * GameStage::kStep; }
    void touch(GameStage::Finger finger, const stage::Point& p);
    void step();

    GameStage& stage_;
    std::FILE* out_;
    long frames_ = 0;
    std::vector<std::pair<std::string, long>> marks_;
};

}  // namespace bench
