#pragma once

#include <string>

// The few settings of the app. Each has a built-in default and can be overridden at
// run time by an environment variable (named beside it; the README lists them all).
// There are no configuration files.
namespace kiro::settings {

// KIRO_JAVA_PACKAGE: the Java package root of the app's classes, dotted ("app.kiro").
std::string javaPackageRoot();
// KIRO_RESOURCES: folder holding the app's assets (default: Resources/ of the checkout).
std::string resourceRoot();
// KIRO_DATA_DIR: per-user data folder (default: $XDG_DATA_HOME/kiro or ~/.local/share/kiro).
std::string dataDirectory();
// KIRO_PARTNER_HOST: scheme and host of the partner's tracking page.
std::string partnerHost();
// KIRO_NEWS_HOST: scheme and host of the news server.
std::string newsHost();
// KIRO_STORE_HOST: scheme and host of the store-version service.
std::string storeHost();

}  // namespace kiro::settings
