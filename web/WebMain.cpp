// The page's entry: settings as on the desktop (the page's environment has only emscripten's
// defaults, so the data folder is ~/.local/share/kiro of the page's own file system), the
// writable folder kept in the browser's IndexedDB, then the host.
#include <emscripten/emscripten.h>

#include <string>

#include "shell/entry/Settings.h"
#include "web/WebHost.h"

extern "C" EMSCRIPTEN_KEEPALIVE void kiro_web_start() {
    kiro::WebHost::instance().start();
}

int main() {
    kiro::settings::handDown();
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
