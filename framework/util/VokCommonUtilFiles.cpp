// VokCommonUtil: paths, files, time and the download cache.

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/platform/FileCopy.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/util/VokCommonUtil.h"

namespace {

constexpr mode_t kDirectoryMode = 0775;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Present in any form: the engine's file check sees regular files only, and relative
// paths here are the process's, not the resource root's.
bool isPresent(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// mkdir that also counts a directory already there (made meanwhile, or one the
// caller's check could not see) as done.
bool makeOneDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), kDirectoryMode) == 0) return true;
    struct stat info;
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool VokCommonUtil::text2FullPath(stage::String** path, const char* text) {
    if (!path || !*path) return false;
    return text2FullPath((*path)->getCString(), text);
}

// The work is done on the plain path, so that worker threads can write files without
// touching the GL thread's autorelease pool.
bool VokCommonUtil::text2FullPath(const char* path, const char* text) {
    if (!path) return false;
    std::FILE* file = std::fopen(path, "w");
    if (!file) return false;
    bool written = std::fputs(text ? text : "", file) >= 0 && std::fputc('\n', file) != EOF;
    // fclose flushes: a full disk shows here.
    bool closed = std::fclose(file) == 0;
    return written && closed;
}

stage::String* VokCommonUtil::fullPath2Text(stage::String** path) {
    std::string content;
    if (path && *path) stage::FileUtils::getInstance()->getFileData((*path)->getString(), content);
    // Owned by the caller: the retain outlives the pool's release.
    stage::String* result = stage::String::create(content);
    result->retain();
    return result;
}

stage::String* VokCommonUtil::fullPath2Text(const char* path) {
    stage::String* wrapped = stage::String::create(path ? path : "");
    return fullPath2Text(&wrapped);
}

stage::String* VokCommonUtil::fullPath2Text(stage::String* path) {
    return fullPath2Text(&path);
}

bool VokCommonUtil::fileCopy(const std::string& source, const std::string& target) {
    return stage::copyFile(source, target);
}

bool VokCommonUtil::fileBond(const std::vector<std::string>& sources, const std::string& target) {
    std::FILE* out = std::fopen(target.c_str(), "ab");
    if (!out) return false;
    struct stat targetInfo;
    bool haveTargetInfo = ::fstat(fileno(out), &targetInfo) == 0;
    bool ok = true;
    for (const std::string& source : sources) {
        std::FILE* in = std::fopen(source.c_str(), "rb");
        if (!in) {
            ok = false;
            break;
        }
        struct stat sourceInfo;
        // Appending the target to itself would never reach its end.
        if (::fstat(fileno(in), &sourceInfo) != 0 ||
            (haveTargetInfo && sameFile(sourceInfo, targetInfo))) {
            std::fclose(in);
            ok = false;
            break;
        }
        char chunk[1024];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
            if (std::fwrite(chunk, 1, n, out) != n) {
                ok = false;
                break;
            }
        }
        // A directory opens but cannot be read.
        if (std::ferror(in)) ok = false;
        std::fclose(in);
        if (!ok) break;
    }
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

bool VokCommonUtil::makeDir(const std::string& path) {
    if (VokLib::VokDeviceBridgeEngine::sharedEngine()->fileExists(path.c_str())) return true;
    return makeOneDirectory(path);
}

bool VokCommonUtil::makeDirs(const std::string& path) {
    std::vector<std::string> components;
    vec_split(path, "/", &components);
    std::vector<std::string> missing;  // longest first
    for (;;) {
        components.pop_back();
        if (components.empty()) break;
        std::string prefix;
        vec_join(&components, "/", &prefix);
        if (prefix.empty() || isPresent(prefix)) break;
        missing.push_back(prefix);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!makeOneDirectory(*it)) return false;
    }
    return true;
}

stage::Array* VokCommonUtil::getFileList(const std::string& directory) {
    stage::Array* names = stage::Array::create();
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return names;
    while (struct dirent* entry = ::readdir(dir))
        names->addObject(stage::String::create(entry->d_name));
    ::closedir(dir);
    return names;
}

stage::Array* VokCommonUtil::getFileListWithExt(const std::string& directory,
                                                const std::string& extension) {
    stage::Array* matching = stage::Array::create();
    // The dot before the extension matches any character, as it always has; the extension
    // itself is literal text, quoted as Java's Pattern.quote does (\Q...\E, with a "\E"
    // inside it closed, written and reopened).
    std::string pattern = ".*.\\Q";
    size_t start = 0;
    for (size_t end; (end = extension.find("\\E", start)) != std::string::npos; start = end + 2)
        pattern += extension.substr(start, end - start) + "\\E\\\\E\\Q";
    pattern += extension.substr(start) + "\\E";
    VokLib::VokDeviceBridgeEngine* bridge = VokLib::VokDeviceBridgeEngine::sharedEngine();
    for (stage::Ref* entry : *getFileList(directory)) {
        auto* name = static_cast<stage::String*>(entry);
        if (bridge->regexCheck(pattern.c_str(), name->getCString())) matching->addObject(name);
    }
    return matching;
}

std::string VokCommonUtil::getTimeYmdHis() {
    return getTimeYmdHis(std::time(nullptr));
}

std::string VokCommonUtil::getTimeYmdHis(std::time_t when) {
    // localtime_r, unlike localtime, need not look at TZ again.
    tzset();
    std::tm local{};
    if (!localtime_r(&when, &local)) return std::string();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

double VokCommonUtil::getUnixtimeMillis() {
    struct timeval now;
    ::gettimeofday(&now, nullptr);
    double millis = static_cast<double>(now.tv_sec) * 1000.0 + now.tv_usec / 1000.0;
    return millis / 1000.0;
}

// The download cache is part of the directory layout the device bridge keeps.
std::string VokCommonUtil::getDownloadCacheDirPath() {
    return VokLib::VokDeviceBridgeEngine::sharedEngine()->getDownloadCacheDirPath();
}

std::string VokCommonUtil::getDownloadCacheFileNameWithoutExt() {
    return VokLib::VokDeviceBridgeEngine::sharedEngine()->getDownloadCacheFileNameWithoutExt();
}

std::string VokCommonUtil::getDownloadCacheFileName() {
    return VokLib::VokDeviceBridgeEngine::sharedEngine()->getDownloadCacheFileName();
}
