/*
 * Resolves resource names against a root, reads whole files and creates the writable directory
 * when its path is requested. Existence checks and reads both resolve through
 * fullPathForFilename(), so they treat relative and absolute names alike. One mutex guards the
 * instance pointer, another the two paths; disk access happens outside both.
 */
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace stage {

namespace {

FileUtils* s_instance = nullptr;
std::mutex s_instanceMutex;

std::string withoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// mkdir -p; the data directory is private to the user.
void makeDirectories(const std::string& dir) {
    // Starting at 1 skips the leading slash, and parents come before children: "/a/b/" tries "/a",
    // "/a/b", then "/a/b/", where EEXIST is harmless.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
#ifndef NDEBUG
                std::fprintf(stderr, "FileUtils: cannot create %s\n", part.c_str());
#endif
                return;
            }
        }
    }
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (!s_instance) s_instance = new FileUtils();
    return s_instance;
}

void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    // Pointers obtained earlier from getInstance() dangle after this; a later call builds a fresh
    // instance with default paths.
    delete s_instance;
    s_instance = nullptr;
}

FileUtils::FileUtils() : resourceRoot_("Resources") {}

void FileUtils::setResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    resourceRoot_ = withoutTrailingSlashes(dir);
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resourceRoot_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return std::string();
    if (name[0] == '/') return name;
    std::lock_guard<std::mutex> lock(mutex_);
    // With an empty root the name stays relative to the process's working directory.
    if (resourceRoot_.empty()) return name;
    // Root "/" is the one stored value that ends in a slash; joining it normally would give
    // "//name".
    if (resourceRoot_ == "/") return "/" + name;
    return resourceRoot_ + "/" + name;
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    if (full.empty()) return false;
    struct stat info;
    return ::stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::getFileData(const std::string& path, std::string& out) const {
    out.clear();
    std::string full = fullPathForFilename(path);
    if (full.empty()) return false;
    struct stat info;
    if (::stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::FILE* file = std::fopen(full.c_str(), "rb");
    if (!file) return false;
    char buffer[64 * 1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, got);
    // fread returns 0 both at end of file and on error; ferror tells them apart, and a partial
    // read is discarded.
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

std::string FileUtils::getWritablePath() const {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dir = writablePath_;
    }
    // Works on a copy so the lock is not held during mkdir; the path is returned even when
    // creation fails.
    if (!dir.empty()) makeDirectories(dir);
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Empty must stay empty to mean unset, since withTrailingSlash() would turn it into "/".
    writablePath_ = dir.empty() ? std::string() : withTrailingSlash(dir);
}

}  // namespace stage
