// The page's entry: settings as on the desktop (the page's environment has only emscripten's
// defaults, so the data folder is ~/.local/share/kiro of the page's own file system), the
// writable folder kept in the browser's IndexedDB, then the host: the browser host pacing
// its own frames, or, when the headless runner opened the page, the runner stepping them.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "shell/entry/Settings.h"
#include "web/WebHost.h"
#include "web/WebRunner.h"

namespace {

// A text option of the runner's (web/runner/runner.js: Module.kiroRunnerOption).
std::string runnerOption(const char* key) {
    const int size = EM_ASM_INT(
        { return lengthBytesUTF8(String(Module['kiroRunnerOption'](UTF8ToString($0)))) + 1; }, key);
    std::string value(static_cast<size_t>(size), '\0');
    EM_ASM({ stringToUTF8(String(Module['kiroRunnerOption'](UTF8ToString($0))), $1, $2); }, key,
           value.data(), size);
    value.resize(static_cast<size_t>(size - 1));
    return value;
}

bool gRunner = false;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void kiro_web_start() {
    if (!gRunner) {
        kiro::WebHost::instance().start();
        return;
    }
    const bool started = kiro::WebRunner::instance().start();
    EM_ASM({ Module['kiroRunnerOut']['ready']($0 ? 'started' : 'failed'); }, started);
}

int main() {
    gRunner = kiro::WebRunner::isRequested();
    // Headless on the desktop, sounds play on the simulation's clock: so in the runner.
    if (gRunner) setenv("KIRO_AUDIO", "simulated", 1);
    kiro::settings::handDown();
    if (gRunner) {
        const std::string seconds = runnerOption("seconds");
        if (!kiro::WebRunner::instance().load("/runner/script", runnerOption("scriptName"),
                                              seconds.empty() ? -1 : std::atof(seconds.c_str()))) {
            EM_ASM({ Module['kiroRunnerOut']['ready']('bad-script'); });
            return 0;
        }
    }
    const std::string data = kiro::settings::dataDirectory();
    // IndexedDB is read asynchronously: the host starts once the folder holds what was kept
    // (pre.js: kiroMountData). The runtime stays alive after main returns.
    EM_ASM(
        {
            Module.kiroMountData(
                UTF8ToString($0), function() { _kiro_web_start(); });
        },
        data.c_str());
    return 0;
}
