/*
 * Steps a script through numbered frames, sending its commands out through RunnerActions.
 * beginFrame and endFrame alternate around each draw, and step joins them for a host that draws
 * through drawFrame. next_ moves only forward through the sorted commands, while first_ to next_
 * spans those of the current frame, which endFrame walks again for shots and dumps.
 */
#include "host/runner/ScriptedRun.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/SceneDump.h"

namespace kiro {

ScriptedRun::ScriptedRun(const RunnerScript& script, double seconds, bool headless)
    : commands_(script.commands()) {
    // Given seconds round to the nearest frame (2.5 s is 150), and 0 makes a run that is over at
    // once. Headless, a last command at frame 900 gives 960 frames, one at frame 120 gives 600.
    lastFrame_ = seconds >= 0 ? static_cast<long>(std::floor(seconds * 60.0 + 0.5))
                 : headless   ? std::max(script.lastFrame() + 60, 600L)
                              : std::numeric_limits<long>::max();
    over_ = lastFrame_ <= 0;
}

std::vector<std::string> ScriptedRun::lateLines() const {
    std::vector<std::string> out;
    for (const RunnerCommand& c : commands_) {
        // Frames run from 0 to lastFrame_ - 1, so a command at lastFrame_ itself is already late.
        if (c.frame >= lastFrame_)
            out.push_back("script line " + std::to_string(c.line) + " comes after the run ends");
    }
    return out;
}

ScriptedRun::Step ScriptedRun::step(RunnerActions& actions) {
    const Step begun = beginFrame(actions);
    if (begun != Step::Drawn) return begun;
    actions.drawFrame();
    endFrame(actions);
    return over_ ? Step::Over : Step::Drawn;
}

ScriptedRun::Step ScriptedRun::beginFrame(RunnerActions& actions) {
    if (over_) return Step::Over;
    // Skipped when the frame resumes after a wait: a tap pressed before the wait would otherwise
    // be released before it was drawn.
    if (!frameBegun_) {
        frameBegun_ = true;
        clock_ = millisAt(frame_);
        for (const RunnerCommand& tap : tapsDown_)
            actions.touch(RunnerActions::TouchPhase::Up, 0, tap.x, tap.y);
        tapsDown_.clear();
        first_ = next_;
    }
    while (next_ < commands_.size() && commands_[next_].frame <= frame_) {
        // next_ moves on before the command acts, so a resumed frame continues after its
        // wait-network instead of meeting it again.
        const RunnerCommand& c = commands_[next_++];
        lastLine_ = c.line;
        if (c.name == "tap") {
            actions.touch(RunnerActions::TouchPhase::Down, 0, c.x, c.y);
            tapsDown_.push_back(c);
        } else if (c.name == "down" || c.name == "move" || c.name == "up") {
            const auto phase = c.name == "down"   ? RunnerActions::TouchPhase::Down
                               : c.name == "move" ? RunnerActions::TouchPhase::Move
                                                  : RunnerActions::TouchPhase::Up;
            actions.touch(phase, c.id, c.x, c.y);
        } else if (c.name == "wait-network") {
            return Step::WaitingNetwork;
        } else if (c.name != "shot" && c.name != "dump") {
            actions.apply(c);
        }
    }
    return Step::Drawn;
}

void ScriptedRun::endFrame(RunnerActions& actions) {
    if (over_ || !frameBegun_) return;
    // Shots and dumps show the frame just drawn.
    for (size_t i = first_; i < next_; ++i) {
        const RunnerCommand& c = commands_[i];
        bool written = true;
        if (c.name == "shot") written = actions.writeShot(c);
        if (c.name == "dump") written = actions.writeDump(c);
        if (!written)
            failures_.push_back("script line " + std::to_string(c.line) + ": cannot write " +
                                c.file);
    }
    frameBegun_ = false;
    ++frame_;
    // frame_ already counts the finished frame, so the clock stops at the run's end: 600 frames
    // give 10000 ms.
    if (actions.hasEnded() || frame_ >= lastFrame_) {
        over_ = true;
        clock_ = millisAt(frame_);
    }
}

std::string ScriptedRun::timeText(long millis) {
    // The part is padded to three digits: 4007 gives "4.007", 4070 gives "4.070".
    const long part = millis % 1000;
    return std::to_string(millis / 1000) +
           (part < 10    ? ".00"
            : part < 100 ? ".0"
                         : ".") +
           std::to_string(part);
}

std::string ScriptedRun::traceLine(long millis, const std::string& ev, const std::string& fields) {
    std::string line = "{\"t\":" + timeText(millis) + ",\"ev\":" + SceneDump::quoted(ev);
    if (!fields.empty()) line += ',' + fields;
    return line + '}';
}

}  // namespace kiro
