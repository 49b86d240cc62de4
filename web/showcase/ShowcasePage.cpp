// The showcase's page (`./kiro web --app showcase`): a page cannot load app libraries, so the
// showcase's entry is linked in and named to the library here, as the desktop host does for
// a library it loaded. This runs while the page's module starts, on the page's main thread
// (the GL thread), before main() starts the host.
#include <cstdio>
#include <string>

#include "shell/entry/AppEntry.h"
#include "shell/entry/LibraryEntry.h"

namespace {

[[maybe_unused]] const bool kShowcaseNamed = [] {
    const std::string problem = kiro::useApp(kiro_app_entry());
    if (!problem.empty()) std::fprintf(stderr, "kiro: the showcase %s\n", problem.c_str());
    return problem.empty();
}();

}  // namespace
