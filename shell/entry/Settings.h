#pragma once

#include <string>

// The few settings of the app, read only here and handed down to the parts that use them.
// Each has a built-in default and can be overridden at run time by a Java system property
// (when the library runs in a JVM) or else an environment variable, the same two places
// and in the same order as the Java layer reads them; the README lists them all. There are
// no configuration files.
namespace kiro::settings {

// kiro.javaPackage / KIRO_JAVA_PACKAGE: the Java package root of the app's classes, dotted.
std::string javaPackageRoot();
// kiro.resources / KIRO_RESOURCES: folder holding the app's assets (default: Resources/
// of the checkout).
std::string resourceRoot();
// kiro.dataDir / KIRO_DATA_DIR: per-user data folder; default $XDG_DATA_HOME/kiro when
// XDG_DATA_HOME is absolute (the XDG rule: relative values are ignored), else
// $HOME/.local/share/kiro.
std::string dataDirectory();
// kiro.audio / KIRO_AUDIO: "simulated" plays sounds on the simulation clock (headless).
bool simulatedAudio();
// kiro.partnerHost / KIRO_PARTNER_HOST: scheme and host of the partner's tracking page.
std::string partnerHost();
// kiro.newsHost / KIRO_NEWS_HOST: scheme and host of the news server.
std::string newsHost();
// kiro.storeHost / KIRO_STORE_HOST: scheme and host of the store-version service.
std::string storeHost();

// Reads every setting once and hands it down: the package root to the engine's JNI
// support, resource root and data folder to FileUtils, the audio choice to AudioEngine,
// the partner host to the game, the store-version service to the update checker.
// JNI_OnLoad calls it.
void handDown();

}  // namespace kiro::settings
