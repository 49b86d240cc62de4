#pragma once

#include <memory>
#include <string>

#include "host/runner/ScriptedRun.h"

namespace kiro {

// The headless runner in the page (`kiro run --web --headless`): the browser host's frames
// stepped by the script's fixed 1/60 s clock instead of the browser's animation timer,
// with the trace, shots and dumps handed to the page's runner half (web/runner/runner.js),
// which tools/web/run-headless.mjs reads out. Shots and dumps are written into the page's
// file system under /runner/out and copied out by the node side to the files the script
// names. Main browser thread only.
class WebRunner : public RunnerActions {
  public:
    static WebRunner& instance();

    // Whether the page was opened by the runner (runner.js saw its options).
    static bool isRequested();

    // Reads the script the runner put into the page's file system; false (with the error
    // reported to the page) when it is not a script. Before start().
    bool load(const std::string& path, const std::string& name, double seconds);
    // Starts the app on the browser host without its own frame loop; false when it could
    // not (no WebGL), reported to the page.
    bool start();
    // Runs up to frames frames; what the last step gave.
    ScriptedRun::Step advance(int frames);
    // Writes one trace line on the runner's clock.
    void trace(const std::string& ev, const std::string& fields);
    // Ends the run: the exit event, and the failures reported; 0, or 1 when a shot or dump
    // could not be written.
    int finish();

    // RunnerActions
    void touch(TouchPhase phase, int id, float x, float y) override;
    void apply(const RunnerCommand& command) override;
    void drawFrame() override;
    bool writeShot(const RunnerCommand& shot) override;
    bool writeDump(const RunnerCommand& dump) override;
    bool hasEnded() override;

  private:
    WebRunner() = default;
    // The page's file of a shot or dump, which runner.js hands to the node side.
    std::string outputFile(const RunnerCommand& command, const char* extension);
    void handOut(const std::string& pageFile, const RunnerCommand& command);
    // The answers of the page's prompts (dialog-button, form-text, form-date, view-closed,
    // media-picked).
    void answer(const RunnerCommand& command);
    void lifecycle(const char* op);

    std::unique_ptr<ScriptedRun> run_;
    int written_ = 0;
};

}  // namespace kiro
