#pragma once

#include <mutex>
#include <string>

namespace stage {

// Where files live: the read-only resource root and the per-user writable directory.
// Any thread.
class FileUtils {
  public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // Root of the bundled resources (default: $KIRO_RESOURCES, else "Resources").
    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;
    // Absolute paths stay as they are; anything else is resource root + "/" + name.
    // Empty for an empty name.
    std::string fullPathForFilename(const std::string& name) const;
    // True when a regular file exists at the (resolved) path.
    bool isFileExist(const std::string& path) const;
    // Reads the whole (resolved) file into out; false (out emptied) when it cannot.
    bool getFileData(const std::string& path, std::string& out) const;
    // Per-user data directory, created on demand, ending with "/" (default:
    // $KIRO_DATA_DIR, else $XDG_DATA_HOME/kiro, else ~/.local/share/kiro).
    std::string getWritablePath() const;
    // Replaces the writable directory (tests, the shell).
    void setWritablePath(const std::string& dir);

  private:
    FileUtils();

    mutable std::mutex mutex_;
    std::string resourceRoot_;
    mutable std::string writablePath_;
};

}  // namespace stage
