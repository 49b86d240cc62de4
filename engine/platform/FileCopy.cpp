/*
 * Copies through a fixed stack buffer, with the source checks done before the truncating open and
 * the target's own close deciding the result.
 */
#include "engine/platform/FileCopy.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "engine/platform/AtomicFileWrite.h"

namespace stage {
namespace {

// Closes a descriptor when it goes; close() reports whether the last writes landed.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool close() {
        int fd = fd_;
        // Cleared first, so the destructor does not close the same number again, even after a
        // failed close.
        fd_ = -1;
        return fd >= 0 && ::close(fd) == 0;
    }

  private:
    int fd_;
};

}  // namespace

bool copyFile(const std::string& source, const std::string& target) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return false;
    struct stat sourceInfo;
    // A directory also opens read-only, so the type is checked on the open descriptor.
    if (::fstat(in.get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) return false;
    // Truncating the target would empty a source that is the same file.
    struct stat targetInfo;
    // Device and inode also match through hard links and symlinks; a failed stat, as for a new
    // target, lets the copy go on.
    if (::stat(target.c_str(), &targetInfo) == 0 && sourceInfo.st_dev == targetInfo.st_dev &&
        sourceInfo.st_ino == targetInfo.st_ino) {
        return false;
    }

    Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0) return false;
    char buffer[64 * 1024];
    for (;;) {
        // A 150,000-byte file typically arrives as 65,536, 65,536 and 18,928 bytes, then 0.
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        if (!writeAll(out.get(), buffer, static_cast<size_t>(n))) return false;
    }
    return out.close();
}

}  // namespace stage
