#include "framework/net/VokZipLoader.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "framework/net/VokWorkerQueue.h"
#include "framework/util/VokCommonUtil.h"

namespace VokLib {

namespace {

const char* const kExtensions[] = {
    "png", "jpg", "jpeg", "bmp",  "gif",  "htm", "html",  "xml", "txt",     "plist",
    "csv", "tsv", "wav",  "wave", "mp3",  "ogg", "caf",   "aac", "m4v",     "mp4",
    "mov", "avi", "ts",   "tmx",  "ccbi", "dat", "pvrtc", "db",  "hogehoge"};

// Entry names are read into a buffer of this size; longer names are refused.
constexpr uLong kNameBufferSize = 2048;
// Reads of compressed data and writes of inflated data go in pieces of this size.
constexpr size_t kChunk = 64 * 1024;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& parts, size_t count, const char* separator) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

bool pathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool onExtensionList(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = ::VokCommonUtil::str2lower(name.substr(dot + 1));
    for (const char* known : kExtensions)
        if (extension == known) return true;
    return false;
}

// Whether the entry name, joined to the destination, stays inside it: a relative name
// without "..", backslashes, a drive letter or a NUL (nameLength is the length the
// archive declares; a NUL inside makes the C string shorter).
bool isSafeName(const char* name, uLong nameLength) {
    if (std::strlen(name) != nameLength) return false;
    if (name[0] == '/') return false;
    if (std::strchr(name, '\\')) return false;
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return false;
    for (const std::string& part : split(name, '/'))
        if (part == "..") return false;
    return true;
}

// Whether a symbolic link lies on the way from the destination to the entry's target:
// the folders of the name (and, for a folder entry, the folder itself). Writing through
// such a link would land wherever it points.
bool linkOnTheWay(const std::string& destination, const std::string& name, bool isFolder) {
    std::vector<std::string> parts = split(name, '/');
    if (!isFolder) parts.pop_back();
    std::string path = destination;
    for (const std::string& part : parts) {
        if (part.empty() || part == ".") continue;
        path += "/" + part;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) return false;  // nothing deeper exists yet
        if (S_ISLNK(info.st_mode)) return true;
    }
    return false;
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;  // a full disk or the file size limit included
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies the current entry (already checked to be a plain file entry) to target. The
// data is read raw and inflated here, so that an entry that inflates beyond its declared
// size is cut off at that size and fails, instead of being silently truncated.
bool extractEntry(unzFile archive, const unz_file_info& info, const std::string& target) {
    if (info.flag & 1) return false;  // encrypted
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return false;
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) return false;

    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        unzCloseCurrentFile(archive);
        return false;
    }

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    const bool deflated = method == Z_DEFLATED;
    bool ok = !deflated || inflateInit2(&stream, -MAX_WBITS) == Z_OK;
    const bool inflating = deflated && ok;
    bool ended = !deflated;
    uLong crc = crc32(0, nullptr, 0);
    unsigned long long total = 0;
    std::vector<unsigned char> in(kChunk);
    std::vector<unsigned char> out(kChunk);

    // Takes produced bytes: counted against the declared size, checksummed, written.
    auto take = [&](const unsigned char* data, size_t size) {
        total += size;
        if (total > info.uncompressed_size) return false;
        crc = crc32(crc, data, static_cast<uInt>(size));
        return writeAll(fd, data, size);
    };

    while (ok) {
        int n = unzReadCurrentFile(archive, in.data(), static_cast<unsigned>(in.size()));
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!deflated) {
            ok = take(in.data(), static_cast<size_t>(n));
            continue;
        }
        if (ended) continue;  // bytes after the end of the deflate stream are ignored
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(n);
        while (ok && stream.avail_in > 0 && !ended) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            int status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                ended = true;
            else if (status != Z_OK && status != Z_BUF_ERROR)
                ok = false;
            const size_t produced = out.size() - stream.avail_out;
            if (ok && produced > 0) ok = take(out.data(), produced);
            if (status == Z_BUF_ERROR && stream.avail_in > 0 && produced == 0) ok = false;
        }
    }
    if (inflating) inflateEnd(&stream);
    ok = ok && ended && total == info.uncompressed_size && crc == info.crc;
    ok = ::close(fd) == 0 && ok;
    ok = unzCloseCurrentFile(archive) == UNZ_OK && ok;
    // Nothing half-written stays behind.
    if (!ok) ::unlink(target.c_str());
    return ok;
}

bool currentEntry(unzFile archive, unz_file_info& info, std::vector<char>& name) {
    std::fill(name.begin(), name.end(), '\0');
    if (unzGetCurrentFileInfo(archive, &info, name.data(), kNameBufferSize, nullptr, 0, nullptr,
                              0) != UNZ_OK)
        return false;
    // A name that does not fit is not terminated by minizip: refuse it.
    return info.size_filename < kNameBufferSize;
}

// The one worker shared by every asynchronous extraction; stopped and joined when the
// library is unloaded or the process exits.
VokWorkerQueue& worker() {
    static VokWorkerQueue shared;
    return shared;
}

}  // namespace

VokZipLoader::VokZipLoader(stage::Ref* target) : target_(target) {
    scheduler_ = stage::Director::getInstance()->getScheduler();
    scheduler_->scheduleSelector(STAGE_SCHEDULE(VokZipLoader::mainCallback), this, 0, true);
}

VokZipLoader::~VokZipLoader() = default;

bool VokZipLoader::zipload(const std::string& zipPath, const std::string& destination) {
    zipPath_ = zipPath;
    destination_ = destination;
    result_ = innerzipload();
    innerziploaded();
    return result_;
}

int VokZipLoader::ziploadAsync(const std::string& zipPath, const std::string& destination) {
    zipPath_ = zipPath;
    destination_ = destination;
    if (!worker().start()) return -1;
    // Retained meanwhile, in case the scheduler lets go of this loader.
    worker().enqueue(this, [this] {
        innerziploadAsync();
        mainCallbackReady();
    });
    return 0;
}

bool VokZipLoader::innerzipload() {
    unzFile archive = unzOpen(zipPath_.c_str());
    if (!archive) return false;
    unz_global_info global;
    if (unzGetGlobalInfo(archive, &global) != UNZ_OK) {
        unzClose(archive);
        return false;
    }
    std::string destination = destination_;
    if (destination.empty()) {
        std::vector<std::string> parts = split(zipPath_, '/');
        // A bare file name lies in the current folder, not in "/".
        destination = parts.size() > 1 ? join(parts, parts.size() - 1, "/") : ".";
    }

    unz_file_info info;
    std::vector<char> name(kNameBufferSize + 1);
    auto fail = [&] {
        unzClose(archive);
        return false;
    };

    // Every name is checked before anything is written: an archive with one entry that
    // points outside the destination fails as a whole.
    for (uLong i = 0; i < global.number_entry; ++i) {
        if (!currentEntry(archive, info, name) || !isSafeName(name.data(), info.size_filename))
            return fail();
        if (i + 1 < global.number_entry && unzGoToNextFile(archive) != UNZ_OK) return fail();
    }
    if (global.number_entry > 0 && unzGoToFirstFile(archive) != UNZ_OK) return fail();

    for (uLong i = 0; i < global.number_entry; ++i) {
        if (!currentEntry(archive, info, name)) return fail();
        const std::string entry(name.data());
        const std::string target = destination + "/" + entry;
        if (!entry.empty() && entry.back() == '/') {
            if (linkOnTheWay(destination, entry, true) || !mkdirs(target)) return fail();
        } else if (onExtensionList(entry)) {
            size_t slash = entry.rfind('/');
            const bool hidden =
                slash != std::string::npos && slash + 1 < entry.size() && entry[slash + 1] == '.';
            if (!hidden) {
                // Archives often list "a/b.png" without an "a/" entry: its folders are
                // made here, once no link is found on the way.
                if (linkOnTheWay(destination, entry, false) || !mkdirs(target)) return fail();
                if (!extractEntry(archive, info, target)) return fail();
            }
        }
        if (i + 1 < global.number_entry && unzGoToNextFile(archive) != UNZ_OK) return fail();
    }
    unzClose(archive);
    return true;
}

size_t VokZipLoader::pendingCount() {
    return worker().pendingCount();
}

void VokZipLoader::innerziploadAsync() {
    result_ = innerzipload();
}

void VokZipLoader::innerziploaded() {
    if (!target_) return;
    if (result_) {
        if (completeListener_) (target_->*completeListener_)(this);
    } else {
        if (errorListener_) (target_->*errorListener_)(this);
    }
}

void VokZipLoader::mainCallback(float) {
    // The scheduler keeps this loader alive until the current tick is over.
    scheduler_->unscheduleSelector(STAGE_SCHEDULE(VokZipLoader::mainCallback), this);
    innerziploaded();
}

void VokZipLoader::mainCallbackReady() {
    scheduler_->resumeTarget(this);
}

bool VokZipLoader::mkdirs(const std::string& path) {
    std::vector<std::string> parts = split(path, '/');
    std::vector<std::string> missing;
    for (size_t count = parts.size(); count-- > 0;) {
        std::string candidate = join(parts, count, "/");
        if (candidate.empty() || pathExists(candidate)) break;
        missing.push_back(candidate);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0775) != 0) {
            struct stat info;
            // Made meanwhile by someone else is as good.
            if (!(errno == EEXIST && ::stat(it->c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
                return false;
        }
    }
    return true;
}

}  // namespace VokLib
