// App libraries that are wrong in one way each, for the host's refusals: built once per
// KIRO_BAD_APP value (tests/host/CMakeLists.txt), run by AppLibraryTest.cpp.
#include <cstdint>

#include "engine/platform/Application.h"
#include "shell/entry/AppEntry.h"

namespace {

class NoLaunch : public stage::Application {
  public:
    bool applicationDidFinishLaunching() override { return false; }
};

[[maybe_unused]] stage::Application* noApplication() {
    return nullptr;
}
[[maybe_unused]] stage::Application* failingLaunch() {
    return new NoLaunch();
}

}  // namespace

#define KIRO_BAD_APP_IS(kind) (KIRO_BAD_APP == KIRO_BAD_APP_##kind)
#define KIRO_BAD_APP_no_entry 1
#define KIRO_BAD_APP_null_entry 2
#define KIRO_BAD_APP_no_factory 3
#define KIRO_BAD_APP_other_abi 4
#define KIRO_BAD_APP_crash 5
#define KIRO_BAD_APP_no_application 6
#define KIRO_BAD_APP_launch_fails 7

#if KIRO_BAD_APP_IS(no_entry)
// Exports something, but not the entry.
extern "C" __attribute__((visibility("default"))) int kiro_app_version(void) {
    return 1;
}
#else
extern "C" __attribute__((visibility("default"))) const KiroAppEntry* kiro_app_entry(void) {
#if KIRO_BAD_APP_IS(null_entry)
    return nullptr;
#elif KIRO_BAD_APP_IS(no_factory)
    static const KiroAppEntry entry = {KIRO_APP_ABI, nullptr, nullptr};
    return &entry;
#elif KIRO_BAD_APP_IS(other_abi)
    static const KiroAppEntry entry = {"kiro-app-0 gxx-abi-1002 cxx11-abi-0", &noApplication,
                                       nullptr};
    return &entry;
#elif KIRO_BAD_APP_IS(crash)
    // A wild write, as a broken app would make (this file is built without sanitizers, so
    // the fault is the processor's).
    static int* volatile wild = reinterpret_cast<int*>(std::uintptr_t{16});
    *wild = 1;
    return nullptr;
#elif KIRO_BAD_APP_IS(no_application)
    static const KiroAppEntry entry = {KIRO_APP_ABI, &noApplication, nullptr};
    return &entry;
#elif KIRO_BAD_APP_IS(launch_fails)
    static const KiroAppEntry entry = {KIRO_APP_ABI, &failingLaunch, nullptr};
    return &entry;
#endif
}
#endif
