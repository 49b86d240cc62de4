/*
 * Steps a parsed script through ScriptedRun with a fake host in place of a real app, and compares
 * the host's log line by line. Each log entry starts with the number of frames drawn so far, so
 * anything done before a draw carries that frame's number and a shot or dump taken after it
 * carries the next one. The run's own clock, late lines and failures are checked beside the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/runner/ScriptedRun.h"

// The fixed-step bookkeeping both runners use, against a host that records what it is asked
// to do: in which frame, in which order, and what a wait or an end of the app changes.

namespace {

using kiro::RunnerActions;
using kiro::RunnerCommand;
using kiro::RunnerScript;
using kiro::ScriptedRun;

// Nothing is drawn or written here: each action only adds to the log, and two settings let a test
// make a file fail or the app end.
class RecordingHost : public RunnerActions {
  public:
    std::vector<std::string> log;
    long frame = 0;
    long endAfter = -1;  // the frame after whose drawing the app ends
    // Both writers report failure for this file name, after logging the attempt.
    std::string unwritable;

    void touch(TouchPhase phase, int id, float x, float y) override {
        // Indexed by the phase's number, so the order must follow TouchPhase.
        const char* names[] = {"down", "move", "up"};
        add(std::string(names[static_cast<int>(phase)]) + " " + std::to_string(id) + " " +
            std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    }
    void apply(const RunnerCommand& c) override { add(c.name); }
    // Logs first and counts after, so the first frame reads "0: draw".
    void drawFrame() override { add("draw"), ++frame; }
    bool writeShot(const RunnerCommand& c) override {
        add("shot " + c.file);
        return c.file != unwritable;
    }
    bool writeDump(const RunnerCommand& c) override {
        add("dump " + c.file);
        return c.file != unwritable;
    }
    // With endAfter 1 this turns true once two frames, 0 and 1, are drawn; the default -1 never
    // ends the app.
    bool hasEnded() override { return endAfter >= 0 && frame > endAfter; }

  private:
    void add(const std::string& what) { log.push_back(std::to_string(frame) + ": " + what); }
};

RunnerScript scriptOf(const std::string& text) {
    RunnerScript script;
    std::string error;
    EXPECT_TRUE(RunnerScript::parse(text, "s.txt", script, error)) << error;
    return script;
}

// A step that waits for the network is simply taken again, as if the answer had come at once. The
// loop ends only on Over, so a run that never reports it would hang the test.
std::vector<std::string> runAll(ScriptedRun& run, RecordingHost& host) {
    while (run.step(host) != ScriptedRun::Step::Over) {
    }
    return host.log;
}

}  // namespace

// 0.05 s is 3 frames, 0 to 2. The dump at 0.02 s belongs to frame 2 and is logged as 3, after the
// draw, although it stands before the tap in the file.
TEST(ScriptedRun, CommandsRunBeforeTheirFrameAndShotsAfterIt) {
    ScriptedRun run(scriptOf("0.02 dump a.json\n"
                             "0.02 tap 10 20\n"
                             "0.04 background\n"
                             "0.04 down 2 5 6\n"
                             "0.04 shot b.png\n"
                             "0.05 up 2 5 6\n"),
                    0.05);
    RecordingHost host;
    // This is the frame count, one past the last frame drawn.
    EXPECT_EQ(run.lastFrame(), 3);
    EXPECT_EQ(runAll(run, host), (std::vector<std::string>{
                                     "0: draw",
                                     // 0.02 s is in frame 2: the tap's finger goes up at the
                                     // start of frame 3, before that frame's commands.
                                     "1: draw",
                                     "2: down 0 10,20",
                                     "2: draw",
                                     "3: dump a.json",
                                 }));
    // The run lasts 3 frames (0.05 s): what comes at 0.04 s (frame 3) and later never runs.
    EXPECT_EQ(
        run.lateLines(),
        (std::vector<std::string>{
            "script line 3 comes after the run ends", "script line 4 comes after the run ends",
            "script line 5 comes after the run ends", "script line 6 comes after the run ends"}));
    EXPECT_TRUE(run.failures().empty());
    EXPECT_EQ(run.millis(), 50);
}

// 0.01 s falls in frame 1. Both taps use finger 0, so the first must lift before the second goes
// down in the same frame. The shot of frame 1 comes after its draw and before the lift that opens
// frame 2.
TEST(ScriptedRun, TapsGoUpAFrameLaterAndOtherCommandsKeepTheirOrder) {
    ScriptedRun tapped(scriptOf("0 tap 1 1\n0 back\n0.01 tap 2 2\n0.01 shot s.png\n"), 0.05);
    RecordingHost host;
    EXPECT_EQ(runAll(tapped, host), (std::vector<std::string>{
                                        "0: down 0 1,1",
                                        "0: back",
                                        "0: draw",
                                        "1: up 0 1,1",
                                        "1: down 0 2,2",
                                        "1: draw",
                                        "2: shot s.png",
                                        "2: up 0 2,2",
                                        "2: draw",
                                    }));
}

TEST(ScriptedRun, WaitNetworkHoldsTheFrameUntilTheHostStepsAgain) {
    ScriptedRun run(scriptOf("0.01 back\n0.01 wait-network\n0.01 background\n"), 0.05);
    RecordingHost host;
    EXPECT_EQ(run.step(host), ScriptedRun::Step::Drawn);
    EXPECT_EQ(run.step(host), ScriptedRun::Step::WaitingNetwork);
    EXPECT_EQ(run.millis(), 17);  // the clock holds at the frame's time
    EXPECT_EQ(host.log.back(), "1: back");
    EXPECT_EQ(run.step(host), ScriptedRun::Step::Drawn);
    // The third step takes up the frame behind the wait: "back" is not repeated, and "background"
    // did not run early.
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"0: draw", "1: back", "1: background", "1: draw"}));
    // Two frames are drawn so far and three at the end, so these two steps draw just one between
    // them: Over can come from a step that has drawn, and a further step changes nothing.
    EXPECT_EQ(run.step(host), ScriptedRun::Step::Over);
    EXPECT_EQ(run.step(host), ScriptedRun::Step::Over);
    EXPECT_EQ(host.frame, 3);
}

TEST(ScriptedRun, TheRunsLengthTheAppsEndAndUnwritableFiles) {
    // Without seconds: one second past the last line, and at least ten seconds.
    EXPECT_EQ(ScriptedRun(scriptOf(""), -1).lastFrame(), 600);
    // 9.99 s is in frame 600, and one more second makes 660; 20 s gives 1200 + 60.
    EXPECT_EQ(ScriptedRun(scriptOf("9.99 tap 1 1\n"), -1).lastFrame(), 660);
    EXPECT_EQ(ScriptedRun(scriptOf("20 tap 1 1\n"), -1).lastFrame(), 1260);
    EXPECT_EQ(ScriptedRun(scriptOf(""), 0.5).lastFrame(), 30);
    // A given length rounds to the nearest frame, while command times round up: 0.0083 s is 0.498
    // frames and gives 0, 0.0084 s is 0.504 and gives 1.
    EXPECT_EQ(ScriptedRun(scriptOf(""), 0.0083).lastFrame(), 0);
    EXPECT_EQ(ScriptedRun(scriptOf(""), 0.0084).lastFrame(), 1);
    EXPECT_TRUE(ScriptedRun(scriptOf(""), 0).isOver());

    // Ten seconds would be 600 frames, but the app's end cuts the run to two, so the tap at 5 s is
    // never reached.
    ScriptedRun run(scriptOf("0 shot bad/x.png\n0 dump ok.json\n5 tap 1 1\n"), 10);
    RecordingHost host;
    host.unwritable = "bad/x.png";
    host.endAfter = 1;  // the app asks to end while frame 1 is drawn
    runAll(run, host);
    EXPECT_EQ(host.frame, 2);
    EXPECT_EQ(run.frame(), 2);
    EXPECT_EQ(run.millis(), 33);  // the exit's time: the frame after the last one run
    // The failed shot is noted with its script line and does not stop the run, as frame 1 is still
    // drawn after it.
    EXPECT_EQ(run.failures(), (std::vector<std::string>{"script line 1: cannot write bad/x.png"}));
}

TEST(ScriptedRun, TraceLinesAndTheirClock) {
    // Each time is worked out from the frame number and rounded: 16.67 gives 17 and 33.33 gives
    // 33. Adding 17 per frame would drift, with 34 already at frame 2.
    EXPECT_EQ(ScriptedRun::millisAt(0), 0);
    EXPECT_EQ(ScriptedRun::millisAt(1), 17);
    EXPECT_EQ(ScriptedRun::millisAt(2), 33);
    EXPECT_EQ(ScriptedRun::millisAt(282), 4700);
    EXPECT_EQ(ScriptedRun::timeText(0), "0.000");
    EXPECT_EQ(ScriptedRun::timeText(17), "0.017");
    EXPECT_EQ(ScriptedRun::timeText(4700), "4.700");
    EXPECT_EQ(ScriptedRun::timeText(123456), "123.456");
    // The last argument is ready-made JSON placed behind a comma; when it is empty the comma goes
    // too, or the line would not be valid JSON.
    EXPECT_EQ(ScriptedRun::traceLine(4700, "exit", ""), "{\"t\":4.700,\"ev\":\"exit\"}");
    EXPECT_EQ(ScriptedRun::traceLine(17, "lifecycle", "\"op\":\"surface\""),
              "{\"t\":0.017,\"ev\":\"lifecycle\",\"op\":\"surface\"}");
}
