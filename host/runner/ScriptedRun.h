#pragma once

#include <string>
#include <vector>

#include "host/runner/RunnerScript.h"

namespace kiro {

// What a host does for the commands of a script. GL thread (the thread that steps the run).
class RunnerActions {
  public:
    enum class TouchPhase { Down, Move, Up };

    virtual ~RunnerActions() = default;
    // A finger at a design point (origin bottom left).
    virtual void touch(TouchPhase phase, int id, float x, float y) = 0;
    // Every command but the touches, the waits, the shots and the dumps: background,
    // foreground, back, surface-lost and the answers.
    virtual void apply(const RunnerCommand& command) = 0;
    // One engine frame of 1/60 s (step() draws through it; a host with a loop of its own
    // draws between beginFrame() and endFrame() instead).
    virtual void drawFrame() {}
    // The frame just drawn as a PNG, the running scene's tree as JSON, into the command's
    // file; false when it cannot be written.
    virtual bool writeShot(const RunnerCommand& shot) = 0;
    virtual bool writeDump(const RunnerCommand& dump) = 0;
    // Whether the app asked to end (the director has ended).
    virtual bool hasEnded() = 0;
};

// The headless runner's fixed-step bookkeeping, the same for every host: frame n runs at
// n/60 s of the runner's clock, which counts on while the app is in the background; a
// command runs in the first frame at or after its time, before the frame is drawn, in the
// script's order; a tap is finger 0 down then, up at the start of the next frame; shots
// and dumps show the frame drawn. "wait-network" stops the frame where it stands until
// the host has waited for the transfers in flight, then the frame goes on.
// GL thread.
class ScriptedRun {
  public:
    enum class Step {
        Drawn,           // a frame was drawn; more may follow
        WaitingNetwork,  // the host waits for the network, then steps again (same frame)
        Over,            // the run has ended (its last frame, or the app asked to end)
    };

    // seconds < 0: headless, until one second past the script's last line, and at least
    // 10 s; in a window, until it is closed.
    ScriptedRun(const RunnerScript& script, double seconds, bool headless = true);

    // The frames the run lasts.
    long lastFrame() const { return lastFrame_; }
    // The frame being run (the next one to draw).
    long frame() const { return frame_; }
    // The runner's clock as the trace stamps events: the time of the frame being run, or
    // of the last one run until the next begins; the end of the run once it is over.
    long millis() const { return clock_; }
    bool isOver() const { return over_; }

    // Runs the current frame's commands and draws it, or stops at a wait-network.
    Step step(RunnerActions& actions);

    // The same in two halves, for a host that draws the frame itself: the frame's commands
    // (Drawn: the frame is ready to draw; WaitingNetwork: wait, then begin again; Over),
    // then, once drawn, its shots and dumps.
    Step beginFrame(RunnerActions& actions);
    void endFrame(RunnerActions& actions);
    // The line of the command run last (the wait-network a frame stops at).
    int lastLine() const { return lastLine_; }

    // Script lines that come at or after the end of the run (they never run): one warning
    // text each ("script line N comes after the run ends").
    std::vector<std::string> lateLines() const;
    // Shots and dumps that could not be written, one text each ("script line N: cannot
    // write FILE"); the run fails when there is any.
    const std::vector<std::string>& failures() const { return failures_; }

    // The runner's clock at a frame: milliseconds since launch, 1/60 s a frame, rounded.
    static long millisAt(long frame) { return (frame * 1000 + 30) / 60; }
    // The clock as a trace writes it: seconds with three decimals ("4.700").
    static std::string timeText(long millis);
    // One trace line: {"t":TIME,"ev":EV,FIELDS} (fields: JSON members without braces, or
    // empty), without the line end.
    static std::string traceLine(long millis, const std::string& ev, const std::string& fields);

  private:
    std::vector<RunnerCommand> commands_;
    long lastFrame_ = 0;
    long frame_ = 0;
    long clock_ = 0;
    size_t next_ = 0;
    // The first command of the current frame (its shots and dumps run after the draw).
    size_t first_ = 0;
    // Whether the current frame has begun (taps released, first_ set) before a wait.
    bool frameBegun_ = false;
    bool over_ = false;
    int lastLine_ = 0;
    // Taps whose finger goes up at the start of the next frame.
    std::vector<RunnerCommand> tapsDown_;
    std::vector<std::string> failures_;
};

}  // namespace kiro
