#include "engine/platform/AtomicFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace stage {

namespace {

// What marks a temporary as this writer's: ".name" + this + six letters and digits.
const char kTemporaryMarker[] = ".kiro-save-";
constexpr size_t kRandomLetters = 6;
// The name part is cut so that a temporary's name stays within NAME_MAX.
constexpr size_t kLongestNamePart = NAME_MAX - 1 - (sizeof kTemporaryMarker - 1) - kRandomLetters;
// Links followed from the path to the file, as the kernel allows (ELOOP beyond).
constexpr int kMostLinks = 40;

const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start every temporary of fileName shares.
std::string temporaryPrefix(const std::string& fileName) {
    return "." + fileName.substr(0, kLongestNamePart) + kTemporaryMarker;
}

bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kRandomLetters) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Letters for a temporary's name. They need not be unpredictable (the file is made with
// O_EXCL and never through a link), only different from one try to the next.
std::string randomLetters() {
    static std::atomic<uint64_t> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                 (static_cast<uint64_t>(::getpid()) << 40) ^
                 std::hash<std::thread::id>()(std::this_thread::get_id()) ^
                 (counter.fetch_add(1) * 0x9e3779b97f4a7c15ull);
    // splitmix64's finaliser spreads every input bit over the letters.
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    x ^= x >> 31;
    std::string letters;
    for (size_t i = 0; i < kRandomLetters; ++i) {
        letters += kLetters[x % (sizeof kLetters - 1)];
        x /= sizeof kLetters - 1;
    }
    return letters;
}

// Where a chain of symbolic links starting at path ends (path itself when it is no link,
// also when it does not exist). False for a loop or a link that cannot be read.
bool followLinks(std::string& path) {
    for (int i = 0; i < kMostLinks; ++i) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::vector<char> buffer(PATH_MAX + 1);
        ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) return false;
        const std::string link(buffer.data(), static_cast<size_t>(n));
        path = !link.empty() && link[0] == '/' ? link : directoryOf(path) + "/" + link;
    }
    return false;
}

void syncDirectory(const std::string& directory) {
    int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

bool AtomicFileWriter::open(const std::string& path, const Options& options) {
    discard();
    options_ = options;
    target_ = path;
    if (options.followLinks) {
        if (!followLinks(target_)) return false;
    } else {
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return false;
    }
    const std::string fileName = fileNameOf(target_);
    if (fileName.empty()) return false;

    struct stat old;
    replacing_ = ::stat(target_.c_str(), &old) == 0;
    const std::string stem = directoryOf(target_) + "/" + temporaryPrefix(fileName);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const std::string candidate = stem + randomLetters();
        // 0666: the umask takes off what it takes off any new file.
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            temporary_ = candidate;
        else if (errno != EEXIST)
            return false;
    }
    if (fd_ < 0) return false;
    // Before any byte is in it: the replacement keeps the old file's permissions.
    if (replacing_ && ::fchmod(fd_, old.st_mode & 07777) != 0) {
        discard();
        return false;
    }
    return true;
}

bool AtomicFileWriter::write(const void* data, size_t size) {
    if (fd_ < 0) return false;
    return writeAll(fd_, static_cast<const char*>(data), size);
}

bool AtomicFileWriter::commit() {
    if (fd_ < 0) return false;
    const bool durable = replacing_ || options_.syncNewFiles;
    bool ok = !durable || ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok) ok = ::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        discard();
        return false;
    }
    temporary_.clear();
    // Makes the rename itself durable.
    if (durable) syncDirectory(directoryOf(target_));
    return true;
}

void AtomicFileWriter::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    AtomicFileWriter writer;
    return writer.open(path) && writer.write(bytes.data(), bytes.size()) && writer.commit();
}

void removeStaleAtomicWriteTemporaries(const std::string& path) {
    std::string target = path;
    if (!followLinks(target)) return;
    const std::string fileName = fileNameOf(target);
    if (fileName.empty()) return;
    const std::string directory = directoryOf(target);
    const std::string prefix = temporaryPrefix(fileName);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryOf(entry->d_name, prefix)) stale.push_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale) {
        const std::string file = directory + "/" + name;
        struct stat info;
        if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(file.c_str());
    }
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace stage
