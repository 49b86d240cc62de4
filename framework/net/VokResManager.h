#pragma once

#include <map>
#include <string>

#include "engine/scene/Node.h"
#include "framework/net/VokResVersionBean.h"

namespace stage {
class Array;
}

namespace VokLib {

class VokResVersionInfoAccessor;

// Remembers which client version's resource pack is installed per app code (the version
// file dlversionv2.xml in the app resources directory) and picks the pack to fetch from
// the list a server offers. A node only for reference counting. GL thread only.
class VokResManager : public stage::Node {
  public:
    // Reads the version file when it exists.
    VokResManager();
    ~VokResManager() override;

    // The app resources directory, ending in "/".
    std::string getSaveDirPath();
    // The version file, getSaveDirPath() + "dlversionv2.xml".
    std::string getSaveFilePath();

    // Replaces the offered packs (VokResMetadata), kept sorted by their sort key.
    void setServerMetadatas(stage::Array* metadatas);
    // Whether the installed pack of appCode is exactly version (compared as text).
    bool isExecutable(const std::string& appCode, const std::string& version);
    // The offered pack to fetch for appCode at the given client version, or a record
    // with three empty fields when none qualifies.
    VokResVersionBean getResourceURL(const std::string& appCode, const std::string& version);
    // Records the bean as installed and writes the version file; false when the file
    // could not be written (the old file is then kept).
    bool saveInfo(const VokResVersionBean& bean);

    // Listener of the accessor's load: takes the versions read from the version file.
    void xmlloaded(stage::Ref* sender);
    // Listener of a failed load (the file could not be read): the map stays as it was.
    void xmlloadedfailure(stage::Ref* sender);

    // The installed packs by app code.
    const std::map<std::string, VokResVersionBean>& getVersions() const { return versions_; }

  private:
    std::map<std::string, VokResVersionBean> versions_;
    stage::Array* serverMetadatas_ = nullptr;
    VokResVersionInfoAccessor* accessor_ = nullptr;
};

}  // namespace VokLib
