#include "web/WebRunner.h"

#include <emscripten/emscripten.h>

#include "engine/director/Director.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "host/HostEntries.h"
#include "host/SceneDump.h"
#include "shell/core/PemmoBridgeCallbackManager.h"
#include "shell/entry/LibraryEntry.h"
#include "web/WebHost.h"

namespace kiro {
namespace {

constexpr double kStep = 1.0 / 60.0;

void reportError(const std::string& text) {
    EM_ASM({ Module['kiroRunnerOut']['error'](UTF8ToString($0)); }, text.c_str());
}

void reportWarning(const std::string& text) {
    EM_ASM({ Module['kiroRunnerOut']['warning'](UTF8ToString($0)); }, text.c_str());
}

}  // namespace

WebRunner& WebRunner::instance() {
    static WebRunner* runner = new WebRunner();  // lives as long as the page
    return *runner;
}

bool WebRunner::isRequested() {
    return EM_ASM_INT({ return Module['kiroRunnerOut'] ? 1 : 0; }) != 0;
}

bool WebRunner::load(const std::string& path, const std::string& name, double seconds) {
    RunnerScript script;
    std::string error;
    if (!RunnerScript::load(path, name, script, error)) {
        reportError(error);
        return false;
    }
    run_ = std::make_unique<ScriptedRun>(script, seconds);
    for (const std::string& late : run_->lateLines()) reportWarning(late);
    // Pictures the script picks are files of the runner's machine (relative ones in the
    // runner's folder): the node side copies each into the page's file system, where the
    // answer names it (runner.js: kiroRunnerPagePath).
    for (const RunnerCommand& c : script.commands()) {
        if (c.name == "media-picked" && !c.texts[0].empty())
            EM_ASM({ Module['kiroRunnerOut']['input'](UTF8ToString($0)); }, c.texts[0].c_str());
    }
    return true;
}

bool WebRunner::start() {
    // As the desktop runner, the surface's event comes first, at 0 s.
    lifecycle("surface");
    if (!WebHost::instance().start()) return false;
    // The browser host paces its frames by the browser's animation timer; the runner steps
    // them itself, on the script's clock.
    emscripten_cancel_main_loop();
    return true;
}

ScriptedRun::Step WebRunner::advance(int frames) {
    if (!run_) return ScriptedRun::Step::Over;
    ScriptedRun::Step step = run_->isOver() ? ScriptedRun::Step::Over : ScriptedRun::Step::Drawn;
    for (int i = 0; i < frames && step == ScriptedRun::Step::Drawn; ++i) step = run_->step(*this);
    return step;
}

void WebRunner::trace(const std::string& ev, const std::string& fields) {
    const std::string line = ScriptedRun::traceLine(run_ ? run_->millis() : 0, ev, fields);
    EM_ASM({ Module['kiroRunnerOut']['trace'](UTF8ToString($0)); }, line.c_str());
}

int WebRunner::finish() {
    trace("exit", "");
    if (!run_) return 0;
    for (const std::string& failure : run_->failures()) reportError(failure);
    return run_->failures().empty() ? 0 : 1;
}

void WebRunner::lifecycle(const char* op) {
    trace("lifecycle", "\"op\":" + SceneDump::quoted(op));
}

void WebRunner::touch(TouchPhase phase, int id, float x, float y) {
    // A script touch in design points, sent as the canvas pixels a finger would give.
    const stage::Point at = host::designToFrame(x, y);
    const int ids[1] = {id};
    const float xs[1] = {at.x}, ys[1] = {at.y};
    const host::TouchPhase phases[] = {host::TouchPhase::Begin, host::TouchPhase::Move,
                                       host::TouchPhase::End};
    host::touches(phases[static_cast<int>(phase)], 1, ids, xs, ys);
}

void WebRunner::apply(const RunnerCommand& c) {
    // The page's own hidden and shown take the same way (and trace the life-cycle).
    if (c.name == "background") {
        WebHost::instance().enterBackground();
    } else if (c.name == "foreground") {
        WebHost::instance().enterForeground();
    } else if (c.name == "back") {
        host::back();
    } else if (c.name == "surface-lost") {
        if (!host::recreateContext()) {
            reportError("script line " + std::to_string(c.line) +
                        ": no new WebGL context: " + host::surfaceError());
            return;
        }
        lifecycle("surface");
        rendererInit(host::surface()->getWidth(), host::surface()->getHeight());
    } else if (c.name == "app-exit") {
        // The Java layer's exit request (AppBridge.appexit): the director ends after the frame.
        stage::Director::getInstance()->end();
    } else if (c.name == "host-return") {
        // The hosting app's reply (main.returnCpp).
        PemmoBridgeCallbackManager::instance()->executeFunc(c.id);
    } else {
        answer(c);
    }
}

void WebRunner::answer(const RunnerCommand& c) {
    // The page's prompts answer through Module.kiroBridge.answer (web/page/bridge/prompts.js),
    // which also takes away the prompt it answers, as a user's answer would.
    if (c.name == "dialog-button") {
        EM_ASM({ Module['kiroBridge']['answer']['dialogButton']($0); }, c.id);
    } else if (c.name == "form-text") {
        EM_ASM({ Module['kiroBridge']['answer']['formText']($0, !!$1, UTF8ToString($2)); }, c.id,
               c.ok, c.texts[0].c_str());
    } else if (c.name == "form-date") {
        EM_ASM(
            {
                Module['kiroBridge']['answer']['formDate']($0, !!$1, UTF8ToString($2),
                                                           UTF8ToString($3), UTF8ToString($4));
            },
            c.id, c.ok, c.texts[0].c_str(), c.texts[1].c_str(), c.texts[2].c_str());
    } else if (c.name == "view-closed") {
        EM_ASM({ Module['kiroBridge']['answer']['viewClosed'](UTF8ToString($0)); },
               c.texts[0].c_str());
    } else if (c.name == "media-picked") {
        // The page's copy of the picture (the node side put it there), or "" for nothing.
        EM_ASM(
            {
                var file = UTF8ToString($0);
                Module['kiroBridge']['answer']['mediaPicked'](
                    file ? Module['kiroRunnerPagePath'](file) : "");
            },
            c.texts[0].c_str());
    }
}

void WebRunner::drawFrame() {
    WebHost::instance().frame(kStep);
}

std::string WebRunner::outputFile(const RunnerCommand& command, const char* extension) {
    return "/runner/out/" + std::to_string(++written_) + "-line" + std::to_string(command.line) +
           extension;
}

void WebRunner::handOut(const std::string& pageFile, const RunnerCommand& command) {
    EM_ASM({ Module['kiroRunnerOut']['file'](UTF8ToString($0), UTF8ToString($1), $2); },
           pageFile.c_str(), command.file.c_str(), command.line);
}

bool WebRunner::writeShot(const RunnerCommand& shot) {
    const std::string file = outputFile(shot, ".png");
    if (!host::saveScreenshot(file)) return false;
    handOut(file, shot);
    return true;
}

bool WebRunner::writeDump(const RunnerCommand& dump) {
    const std::string file = outputFile(dump, ".json");
    if (!host::dumpScene(file)) return false;
    handOut(file, dump);
    return true;
}

bool WebRunner::hasEnded() {
    return stage::Director::getInstance()->hasEnded();
}

}  // namespace kiro

// The runner half of the page (web/runner/runner.js) calls these.
extern "C" {

// 0 while frames remain, 1 when the run waits for the network (the page then asks
// kiro_web_runner_network_pending until it is 0 and steps again), 2 when the run is over.
EMSCRIPTEN_KEEPALIVE int kiro_web_runner_step(int frames) {
    switch (kiro::WebRunner::instance().advance(frames)) {
        case kiro::ScriptedRun::Step::Drawn:
            return 0;
        case kiro::ScriptedRun::Step::WaitingNetwork:
            return 1;
        default:
            return 2;
    }
}

// Hands the background services' finished answers to the app and counts the native work
// still in flight (BackgroundWork): a wait-network holds the clock until it is 0.
EMSCRIPTEN_KEEPALIVE int kiro_web_runner_network_pending() {
    return kiro::host::deliverNetworkResults();
}

// A trace event of the page (the bridge's answer to the trace call, in runner mode).
EMSCRIPTEN_KEEPALIVE void kiro_web_runner_trace(const char* ev, const char* fields) {
    kiro::WebRunner::instance().trace(ev ? ev : "", fields ? fields : "");
}

// The exit event; the run's status (0, or 1 when a shot or dump could not be written).
EMSCRIPTEN_KEEPALIVE int kiro_web_runner_finish() {
    return kiro::WebRunner::instance().finish();
}

}  // extern "C"
