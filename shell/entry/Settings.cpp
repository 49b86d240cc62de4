/*
 * Looks up each setting by one rule and pushes most of the results to their users when the library
 * loads, so changing a property or variable later does not reach those users. The news host is the
 * exception: the renderer entry asks for it itself. Nothing is cached here, so each call looks the
 * value up again.
 */
#include "shell/entry/Settings.h"

#include <jni.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/FileUtils.h"
#include "framework/net/VokAppUpdateChecker.h"
#include "game/catalogue/KiroPartnerPage.h"

namespace kiro::settings {
namespace {

// A Java system property of the VM the library runs in; "" without one.
std::string javaProperty(const char* name) {
    JNIEnv* env = stage::JniHelper::getEnv();
    if (!env) return "";
    stage::JniMethodInfo info;
    if (!stage::JniHelper::getStaticMethodInfo(info, "java/lang/System", "getProperty",
                                               "(Ljava/lang/String;)Ljava/lang/String;")) {
        return "";
    }
    jstring key = stage::JniHelper::newStringUTF(env, name);
    auto value =
        static_cast<jstring>(env->CallStaticObjectMethod(info.classID, info.methodID, key));
    std::string text;
    // A pending exception has to be cleared before further JNI calls such as the string
    // conversion. The text then stays empty, which the caller treats as not set.
    if (!stage::JniHelper::checkAndClearException(env)) {
        text = stage::JniHelper::jstring2string(env, value);
    }
    // Local references would otherwise pile up until the native call returns to Java. The value is
    // null when the property is not set.
    if (value) env->DeleteLocalRef(value);
    if (key) env->DeleteLocalRef(key);
    env->DeleteLocalRef(info.classID);
    return text;
}

std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Empty counts as not set at both levels, so an empty property falls through to the variable, and
// a default cannot be overridden with nothing.
std::string setting(const char* property, const char* variable, const std::string& fallback) {
    std::string value = javaProperty(property);
    if (value.empty()) value = fromEnvironment(variable);
    return value.empty() ? fallback : value;
}

}  // namespace

std::string javaPackageRoot() {
    return setting("kiro.javaPackage", "KIRO_JAVA_PACKAGE", "app.kiro");
}

std::string resourceRoot() {
#ifdef KIRO_DEFAULT_RESOURCES
    return setting("kiro.resources", "KIRO_RESOURCES", KIRO_DEFAULT_RESOURCES);
#else
    return setting("kiro.resources", "KIRO_RESOURCES", "Resources");
#endif
}

std::string dataDirectory() {
    // An explicit folder is used exactly as given, while the fallbacks get a subfolder:
    // XDG_DATA_HOME=/var/data gives /var/data/kiro.
    std::string dir = setting("kiro.dataDir", "KIRO_DATA_DIR", "");
    if (!dir.empty()) return dir;
    std::string xdg = fromEnvironment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/kiro";
    // The home folder: $HOME, else the account's own (as the Java layer takes it).
    std::string home = fromEnvironment("HOME");
    if (home.empty()) {
        const passwd* account = ::getpwuid(::getuid());
        if (account && account->pw_dir) home = account->pw_dir;
    }
    return (home.empty() ? std::string("/tmp") : home) + "/.local/share/kiro";
}

bool simulatedAudio() {
    // The comparison is exact: another spelling, such as "Simulated", selects the mixer.
    return setting("kiro.audio", "KIRO_AUDIO", "") == "simulated";
}

std::string partnerHost() {
    return setting("kiro.partnerHost", "KIRO_PARTNER_HOST", KiroPartnerPage::kDefaultHost);
}

std::string newsHost() {
    // The renderer entry appends a path that starts with a slash, so an override should end
    // without one.
    return setting("kiro.newsHost", "KIRO_NEWS_HOST", "https://news.example.com");
}

std::string storeHost() {
    return setting("kiro.storeHost", "KIRO_STORE_HOST", "https://store.example.com");
}

void handDown() {
    stage::JniHelper::setPackageRoot(javaPackageRoot());
    stage::FileUtils* files = stage::FileUtils::getInstance();
    files->setResourceRoot(resourceRoot());
    files->setWritablePath(dataDirectory());
    stage::AudioEngine::setDeviceKind(simulatedAudio() ? stage::AudioEngine::DeviceKind::Simulated
                                                       : stage::AudioEngine::DeviceKind::Mixer);
    KiroPartnerPage::setHost(partnerHost());
    VokAppUpdateChecker::setDefaultBaseUrl(storeHost() + "/api/market?app=");
}

}  // namespace kiro::settings
