#include "shell/entry/Settings.h"

#include <cstdlib>

#include "game/catalogue/KiroPartnerPage.h"

namespace kiro::settings {
namespace {

std::string fromEnvironment(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

}  // namespace

std::string javaPackageRoot() {
    return fromEnvironment("KIRO_JAVA_PACKAGE", "app.kiro");
}

std::string resourceRoot() {
#ifdef KIRO_DEFAULT_RESOURCES
    return fromEnvironment("KIRO_RESOURCES", KIRO_DEFAULT_RESOURCES);
#else
    return fromEnvironment("KIRO_RESOURCES", "Resources");
#endif
}

std::string dataDirectory() {
    const char* explicitDir = std::getenv("KIRO_DATA_DIR");
    if (explicitDir && *explicitDir) return explicitDir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/kiro";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/kiro";
}

std::string partnerHost() {
    return fromEnvironment("KIRO_PARTNER_HOST", KiroPartnerPage::kDefaultHost);
}
std::string newsHost() {
    return fromEnvironment("KIRO_NEWS_HOST", "https://news.example.com");
}
std::string storeHost() {
    return fromEnvironment("KIRO_STORE_HOST", "https://store.example.com");
}

}  // namespace kiro::settings
