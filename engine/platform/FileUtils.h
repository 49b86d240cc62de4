#pragma once

#include <mutex>
#include <string>

namespace stage {

// Where files live: the read-only resource root and the per-user writable directory.
// Both are values the app sets at start (the shell hands down its settings); the engine
// reads no environment. Any thread.
class FileUtils {
  public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // Root of the bundled resources ("Resources" until set).
    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;
    // Absolute paths stay as they are; anything else is resource root + "/" + name.
    // Empty for an empty name.
    std::string fullPathForFilename(const std::string& name) const;
    // True when a regular file exists at the (resolved) path.
    bool isFileExist(const std::string& path) const;
    // Reads the whole (resolved) file into out; false (out emptied) when it cannot.
    bool getFileData(const std::string& path, std::string& out) const;
    // Per-user data directory, created on demand, ending with "/"; empty until set.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

  private:
    FileUtils();

    mutable std::mutex mutex_;
    std::string resourceRoot_;
    std::string writablePath_;
};

}  // namespace stage
