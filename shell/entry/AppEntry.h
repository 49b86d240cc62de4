#pragma once

// The one entry point of an app library. An app is a shared library that links libkiro and
// defines, with C linkage, the function kiro_app_entry: the host loads the library
// (`kiro-host run --headless --library PATH`, or `--app NAME` for NAME.so in the host's apps
// folder), calls the function once and creates the application it names when its first
// GL surface exists. Most apps write one line, at namespace scope of one of their files:
//
//   KIRO_APP(HelloAppDelegate)
//
// where HelloAppDelegate derives from stage::Application and has a default constructor.
// The application is created once, on the GL thread, and lives for the whole process; its
// applicationDidFinishLaunching sets up the director and runs the first scene.
//
// The host refuses, with one line and exit status 1, a library without kiro_app_entry, one
// whose entry returns no entry or no factory, one that crashes in kiro_app_entry, and one
// built against other headers or another C++ ABI (its stamp differs from the host's).

// Any standard header defines the library's configuration, _GLIBCXX_USE_CXX11_ABI included.
#include <cstddef>

#include "engine/platform/Application.h"

// Raised whenever a public class's layout or this entry changes.
#define KIRO_APP_CONTRACT "kiro-app-1"

#define KIRO_APP_STRINGIFY_(x) #x
#define KIRO_APP_STRINGIFY(x) KIRO_APP_STRINGIFY_(x)
// The contract, the compiler's C++ ABI and the standard library's string ABI the including
// file is built with: an app and the library must agree on all three.
#define KIRO_APP_GXX_ABI "gxx-abi-" KIRO_APP_STRINGIFY(__GXX_ABI_VERSION)
#define KIRO_APP_STRING_ABI "cxx11-abi-" KIRO_APP_STRINGIFY(_GLIBCXX_USE_CXX11_ABI)
#define KIRO_APP_ABI KIRO_APP_CONTRACT " " KIRO_APP_GXX_ABI " " KIRO_APP_STRING_ABI

// What kiro_app_entry returns. The first member stays first in every version, so that a host
// can read the stamp of a library built against any other.
struct KiroAppEntry {
    // KIRO_APP_ABI as the app saw it.
    const char* abi;
    // Makes the app's delegate (a stage::Application); called once, on the GL thread, when
    // the first surface exists.
    stage::Application* (*createApplication)();
    // Optional (may be null): starts, on the app's own worker, what the first frame shows,
    // while the host creates the surface. GL thread, before createApplication.
    void (*prepareFirstFrame)();
};

// Defined by the app, found by name by the host. Any thread; called once.
extern "C" const KiroAppEntry* kiro_app_entry(void);

// Defines kiro_app_entry for a delegate class with a default constructor.
#define KIRO_APP(DelegateClass)                                                                  \
    extern "C" __attribute__((visibility("default"))) const KiroAppEntry* kiro_app_entry(void) { \
        static const KiroAppEntry entry = {                                                      \
            KIRO_APP_ABI, []() -> stage::Application* { return new DelegateClass(); }, nullptr}; \
        return &entry;                                                                           \
    }
