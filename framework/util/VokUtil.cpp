/*
 * Supplies string helpers, a sortable version text and resource paths. The string functions pass
 * straight through to VokCommonUtil. suppressVersionZero splits a version, reads each part with
 * leadingNumber and prints the parts zero-padded. The download path is built on
 * getAppResourcesDirectoryPath, so asking for a path can also create that directory on disk.
 */
#include "framework/util/VokUtil.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <vector>

#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/util/VokCommonUtil.h"

namespace {

// A decimal number as atoi reads it (spaces, a sign, the leading digits; 0 without any),
// clamped to int instead of overflowing.
int leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // The index moves past one sign at most, so "+-5" has no leading digits and reads as 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Wider than int on purpose: the largest value that still takes another digit is INT_MAX, and
    // INT_MAX * 10 + 9 fits in long long.
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Past INT_MAX the value only needs to stay past it.
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
    }
    // Negating before the clamp keeps INT_MIN reachable: "-2147483648" comes through exactly,
    // while "-9999999999" is clamped to it.
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

std::string VokUtil::const_u_char2string(const unsigned char* text) {
    return VokCommonUtil::const_u_char2string(text);
}

std::string VokUtil::char2string(const char* text) {
    return VokCommonUtil::char2string(text);
}

std::string VokUtil::int2string(int value) {
    return VokCommonUtil::int2string(value);
}

std::string VokUtil::float2string(float value) {
    return VokCommonUtil::float2string(value);
}

char* VokUtil::string2char(const std::string& text) {
    return VokCommonUtil::string2char(text);
}

std::string VokUtil::removeLastSlashByPathString(const std::string& path) {
    return VokCommonUtil::removeLastSlashByPathString(path);
}

void VokUtil::split(const std::string& text, const std::string& delimiter, stage::Array** out) {
    VokCommonUtil::split(text, delimiter, out);
}

void VokUtil::join(stage::Array* parts, const std::string& separator, stage::String** out) {
    VokCommonUtil::join(parts, separator, out);
}

std::string VokUtil::replaceAll(const std::string& text, const std::string& from,
                                const std::string& to) {
    return VokCommonUtil::replaceAll(text, from, to);
}

std::string VokUtil::suppressVersionZero(const std::string& version) {
    std::vector<std::string> parts;
    VokCommonUtil::vec_split(version, ".", &parts);
    // This check also guards the indexing of parts below.
    if (parts.size() != 2 && parts.size() != 3) return version;
    int major = leadingNumber(parts[0]);
    int minor = leadingNumber(parts[1]);
    int patch = parts.size() == 3 ? leadingNumber(parts[2]) : 0;
    char buffer[64];
    // Padding makes text order follow numeric order: "1.9" becomes 001.009.000 and sorts before
    // "1.10", 001.010.000. That holds while each part is within 0 to 999, since %03d pads but does
    // not shorten. Three full-width ints with two dots and the terminator need 36 bytes, so the
    // buffer suffices.
    std::snprintf(buffer, sizeof buffer, "%03d.%03d.%03d", major, minor, patch);
    return buffer;
}

std::string VokUtil::getResourcesPathByLocal(const std::string& folder, const std::string& file) {
    return folder + file;
}

std::string VokUtil::getAppResourcesDirectoryPath() {
    VokLib::VokDeviceBridgeEngine* bridge = VokLib::VokDeviceBridgeEngine::sharedEngine();
    std::string path = bridge->getCachesDirectoryPath() + "/apps_resource";
    // mkdir creates just the last component, so the caches directory must already exist; the
    // process umask may narrow the mode.
    if (!bridge->fileExists(path.c_str())) ::mkdir(path.c_str(), 0775);
    return path;
}

std::string VokUtil::getResourcesPathByDownload(const std::string& folder,
                                                const std::string& file) {
    // Nothing is put between folder and file, so folder must bring its own trailing slash: "img/"
    // and "a.png" end in "/apps_resource/img/a.png".
    return VokCommonUtil::removeLastSlashByPathString(getAppResourcesDirectoryPath()) + "/" +
           folder + file;
}
