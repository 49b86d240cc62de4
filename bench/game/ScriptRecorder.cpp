/*
 * Plays touches on the stage and writes the matching script lines. Stage frames advance through
 * touch() and step(), which each add one to frames_, the count that script times and marks derive
 * from. A line is therefore printed before its touch; afterwards its time would be a frame late.
 */
#include "game/ScriptRecorder.h"

namespace bench {

stage::Point worldPosition(const stage::Node* node) {
    const stage::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

void ScriptRecorder::tap(const stage::Point& p) {
    std::fprintf(out_, "%.4f tap %.1f %.1f\n", scriptTime(), p.x, p.y);
    touch(GameStage::Finger::Down, p);
    touch(GameStage::Finger::Up, p);
}

void ScriptRecorder::flick(const stage::Point& from, const stage::Point& to) {
    std::fprintf(out_, "%.4f down 0 %.1f %.1f\n", scriptTime(), from.x, from.y);
    touch(GameStage::Finger::Down, from);
    // The touch itself used a frame, so a press at frame k gives the move at k + 3 and the release
    // at k + 6.
    wait(2);
    std::fprintf(out_, "%.4f move 0 %.1f %.1f\n", scriptTime(), to.x, to.y);
    touch(GameStage::Finger::Move, to);
    wait(2);
    std::fprintf(out_, "%.4f up 0 %.1f %.1f\n", scriptTime(), to.x, to.y);
    touch(GameStage::Finger::Up, to);
}

bool ScriptRecorder::waitFor(const std::function<bool()>& ready, double limit, double margin) {
    for (int f = 0; !ready(); ++f) {
        if (f * GameStage::kStep > limit) return false;
        wait(1);
    }
    // The cast truncates, so adding 0.5 rounds to the nearest frame: a quotient of 29.9999 gives
    // 30, not 29.
    wait(static_cast<int>(margin / GameStage::kStep + 0.5));
    return true;
}

void ScriptRecorder::wait(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

void ScriptRecorder::comment(const std::string& text) {
    std::fprintf(out_, "# %s\n", text.c_str());
}

void ScriptRecorder::mark(const std::string& screen) {
    marks_.emplace_back(screen, runnerFrame());
    std::fprintf(out_, "# %.3f: %s\n", now(), screen.c_str());
}

void ScriptRecorder::touch(GameStage::Finger finger, const stage::Point& p) {
    stage_.frameWithTouch(finger, p);
    ++frames_;
}

void ScriptRecorder::step() {
    stage_.frame();
    ++frames_;
}

}  // namespace bench
