// The game as an app library (apps/kiro.so, `--app kiro`): its delegate and its splash's
// first image. The game's code is libkiro.so's own (the phone loads that library alone and
// starts the game without any app library); this entry only names it, like any other app.
#include "shell/entry/AppDelegate.h"
#include "shell/entry/AppEntry.h"
#include "shell/entry/SplashLayer.h"

extern "C" __attribute__((visibility("default"))) const KiroAppEntry* kiro_app_entry(void) {
    static const KiroAppEntry entry = {KIRO_APP_ABI,
                                       []() -> stage::Application* { return new AppDelegate(); },
                                       &SplashLayer::prefetchFirstImage};
    return &entry;
}
