#pragma once

#include <map>
#include <string>

namespace stage {

// Persistent key-value settings in one small XML file. Values are kept as text;
// a getter returns its default when the key is absent or does not hold its type.
// Setters change memory only; flush() writes the file atomically (a damaged file
// reads as empty). Loading removes temporaries a killed flush left behind. GL thread
// only.
class UserDefaults {
  public:
    // The app's settings, stored at getWritablePath() + "UserDefault.xml".
    static UserDefaults* getInstance();
    // Flushes pending changes and drops the instance.
    static void destroyInstance();

    // Settings read from (and flushed to) filePath; for tests and tools.
    explicit UserDefaults(const std::string& filePath);
    // Flushes pending changes.
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key,
                                const std::string& defaultValue = std::string()) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void removeKey(const std::string& key);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }

    // Writes every value: temporary file in the same directory, fsync, rename; the file
    // keeps its permissions. False (and the old file untouched) when it cannot be
    // written, and when the file was there but could not be read: the values stay in
    // memory, the file is not replaced.
    bool flush();
    // Switches to another file and reads it (unsaved changes are dropped).
    void setFilePath(const std::string& path);
    const std::string& getFilePath() const { return filePath_; }

  private:
    void load();
    void set(const std::string& key, std::string value);

    std::string filePath_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;
    bool unreadable_ = false;  // the file exists but could not be read
};

}  // namespace stage
