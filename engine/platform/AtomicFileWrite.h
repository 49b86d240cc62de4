#pragma once

#include <cstddef>
#include <string>

namespace stage {

// Replacing a file as a whole: the bytes go to a temporary file beside it, which is
// renamed over the old one only when everything was written, so a crash, a kill, a full
// disk or a failed check leaves either the old file or the new one, never a mixture.
//
// The temporary of "name" is ".name.kiro-save-" and six letters and digits: a hidden
// name that nothing but this writer makes, so that clearing leftovers can never take a
// user's file (such as "name.backup"). A symbolic link at the path is saved through: the
// file it leads to is replaced and the link stays. A new file gets the permissions the
// umask gives any new file; a replaced file keeps its own.

// One replacement under way. Any thread; one writer per file at a time.
class AtomicFileWriter {
  public:
    struct Options {
        // Off: a symbolic link at the path makes open() fail instead of being followed.
        bool followLinks = true;
        // Off: the data is flushed to the disk before the rename only when an old file is
        // replaced (whose loss would lose data), not for a file that is new.
        bool syncNewFiles = true;
    };

    AtomicFileWriter() = default;
    // Removes the temporary unless commit() succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Makes the temporary for path; false when it cannot be made (no folder, no right, a
    // link refused, a loop of links).
    bool open(const std::string& path, const Options& options);
    bool open(const std::string& path) { return open(path, Options()); }
    // Appends bytes to the temporary; false when the write fails (a full disk included).
    bool write(const void* data, size_t size);
    // Puts the temporary in the file's place; false (and the old file untouched) when
    // that fails. Nothing can be written after it.
    bool commit();
    // Gives up: removes the temporary, the old file stays as it was.
    void discard();

    // The file that commit() replaces: the path, or where its links lead.
    const std::string& targetPath() const { return target_; }

  private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool replacing_ = false;
    Options options_;
};

// Writes bytes to path as one replacement (durable on the disk when it returns true).
// False when any step fails; the old file is then untouched and no temporary is left
// behind. Any thread; one writer per path at a time.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Removes the temporaries that writes to path left when their process was killed (only
// regular files of the temporaries' naming). Call it while no write to path is under way.
void removeStaleAtomicWriteTemporaries(const std::string& path);

// Writes all of data to the descriptor, going on after short writes and interruptions;
// false on the first failed write. Any thread.
bool writeAll(int fd, const char* data, size_t size);

}  // namespace stage
