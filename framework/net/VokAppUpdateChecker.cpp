#include "framework/net/VokAppUpdateChecker.h"

#include <picojson.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <exception>
#include <vector>

#include "engine/base/String.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/net/VokDownloadManager.h"
#include "framework/util/VokCommonUtil.h"

namespace {

VokAppUpdateChecker* sharedChecker = nullptr;

// A static inside a function is built on first use, so the URL can be set even while other static
// objects are still being initialised.
std::string& defaultBaseUrl() {
    static std::string url;
    return url;
}

// atoi's reading (leading blanks, a sign, digits; 0 without digits), but a number too
// large for an int gives the nearest int instead of undefined behaviour.
int clampedAtoi(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps the long long from overflowing, however many digits follow. The
        // limit is one above INT_MAX so that "-2147483648" is read exactly; "99999999999" stops
        // after ten digits and gives INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

VokAppUpdateChecker::VokAppUpdateChecker() : baseUrl_(defaultBaseUrl()) {}

VokAppUpdateChecker::~VokAppUpdateChecker() {
    // A check still on its way must not reach a checker that is gone.
    VokDownloadManager::forgetTarget(this);
    // Only the shared checker clears the pointer; a surplus one released by sharedEngine leaves it
    // alone.
    if (sharedChecker == this) sharedChecker = nullptr;
}

// The caller hands over its reference. The first checker becomes the shared one and a different
// later one is released at once, so go on with the returned pointer, not the one passed in.
VokAppUpdateChecker* VokAppUpdateChecker::sharedEngine(VokAppUpdateChecker* checker) {
    if (!sharedChecker) {
        sharedChecker = checker ? checker : new VokAppUpdateChecker();
    } else if (checker && checker != sharedChecker) {
        checker->release();
    }
    return sharedChecker;
}

void VokAppUpdateChecker::end() {
    VokAppUpdateChecker* checker = sharedChecker;
    sharedChecker = nullptr;
    if (checker) checker->release();
}

void VokAppUpdateChecker::setDefaultBaseUrl(const std::string& url) {
    defaultBaseUrl() = url;
}

const std::string& VokAppUpdateChecker::getDefaultBaseUrl() {
    return defaultBaseUrl();
}

void VokAppUpdateChecker::startAppCheck(const std::string& packageName) {
    // Without a base URL the error listener runs before startAppCheck returns.
    if (baseUrl_.empty()) {
        callbackError("", "", 0);
        return;
    }
    VokDownloadCallbackBean bean;
    // The two are joined with nothing between them, so the base must bring its own separator:
    // "base/" and "pkg" give "base/pkg".
    bean.url = baseUrl_ + packageName;
    bean.target = this;
    bean.completeListener = VOK_DOWNLOADCOMPLETED(VokAppUpdateChecker::appCheckCallback);
    bean.errorListener = VOK_DOWNLOADERROR(VokAppUpdateChecker::callbackError);
    VokDownloadManager::sharedEngine()->download(bean);
}

void VokAppUpdateChecker::appCheckCallback(std::string savePath) {
    picojson::value answer;
    stage::String* file = VokCommonUtil::fullPath2Text(savePath.c_str());
    const std::string text = file ? file->getString() : std::string();
    if (file) file->release();
    std::string store;
    if (!readStoreVersion(text, answer, store)) {
        callbackError("", "", 0);
        return;
    }
    const std::string installed = VokLib::VokDeviceBridgeEngine::sharedEngine()->getAppVer();
    std::vector<std::string> storeParts, installedParts;
    VokCommonUtil::vec_split(store, ".", &storeParts);
    VokCommonUtil::vec_split(installed, ".", &installedParts);
    if (storeParts.size() != installedParts.size()) {
        appIsNew_ = true;
    } else {
        for (size_t i = 0; i < storeParts.size(); ++i) {
            const int s = clampedAtoi(storeParts[i]);
            const int n = clampedAtoi(installedParts[i]);
            if (s == n) continue;
            if (s > n) appIsNew_ = false;
            break;
        }
    }
    if (target_ && completeListener_) (target_->*completeListener_)(this);
}

bool VokAppUpdateChecker::readStoreVersion(const std::string& text, picojson::value& answer,
                                           std::string& version) {
    try {
        // Only an object can say which version the store has.
        if (!picojson::parse(answer, text).empty() || !answer.is<picojson::object>()) return false;
        jsondecode(answer, version);
        return true;
    } catch (const std::exception&) {
        // The parser throws on a number beyond double's range (1e999): an answer we cannot read.
        return false;
    }
}

void VokAppUpdateChecker::callbackError(std::string, std::string, int) {
    if (target_ && errorListener_) (target_->*errorListener_)(this);
}

// The answer must be an object, as appCheckCallback has checked, because picojson allows a lookup
// by key on nothing else.
void VokAppUpdateChecker::jsondecode(const picojson::value& answer, std::string& version) {
    const picojson::value& member = answer.get("version");
    if (member.is<double>()) {
        // The largest double has 309 digits before the point, and %f adds the point and six more,
        // so 512 bytes are enough.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%f", member.get<double>());
        version = buffer;
    } else {
        version = member.to_str();
    }
}
