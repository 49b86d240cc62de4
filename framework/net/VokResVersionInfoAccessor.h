#pragma once

#include <map>
#include <string>

#include "framework/net/VokResVersionBean.h"
#include "framework/net/VokXMLLoader.h"

namespace VokLib {

// Reads and writes the resource version file: one <version app_code="A"
// client_version="V" /> line per installed pack inside <root>. Reading goes through
// VokXMLLoader (a target must be set for the file to be parsed). Writing escapes the
// attribute values and replaces the file atomically: a crash mid-way leaves the old file.
// The thread that loads or writes.
class VokResVersionInfoAccessor : public VokXMLLoader {
  public:
    // The installed packs by app code.
    using VersionMap = std::map<std::string, VokResVersionBean>;

    // The packs read by the last load, by app code.
    VersionMap getVersionInfos() const { return versions_; }

    // Writes the whole map to path through a temporary file beside it that is renamed over
    // it. An empty map writes nothing. False when the file could not be written, or when a
    // value holds bytes a version file cannot carry (control characters, malformed UTF-8);
    // the old file is then untouched.
    bool writeToFile(const std::string& path, const VersionMap& versions);
    // Writes text and a newline (appending or truncating); false when any step fails.
    bool _writeRecord(const std::string& path, const std::string& text, bool append);
    // " name=\"value\"" with &, <, " and line breaks and tabs of the value escaped.
    std::string _createAttributeString(const std::string& name, const std::string& value);

    // Takes the version tags itself; start tags are not forwarded to a target.
    void startElement(void* ctx, const char* name, const char** atts) override;

  private:
    VersionMap versions_;
};

}  // namespace VokLib
