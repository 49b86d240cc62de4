#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace VokLib {

// Writes zip archives (deflated entries) and opens archives for reading, over minizip.
// Any one thread at a time.
class VokZipArchive : public stage::Ref {
  public:
    VokZipArchive() = default;
    // Closes an archive still open for writing.
    ~VokZipArchive() override;

    // Forgets any archive being written (without closing it); always true.
    virtual bool init();

    // Opens a new archive at path for writing.
    bool CreateZipFile2(const std::string& path);
    // Adds the file at sourcePath as the entry nameInZip (deflate, default level, dated now).
    bool addFileToZip(const std::string& sourcePath, const std::string& nameInZip);
    // Closes the archive being written; false when none is open or closing fails.
    bool CloseZipFile2();

    // Opens the archive at path for reading (closing one open before); false when it is not a
    // readable zip archive.
    bool UnzipOpenFile(const std::string& path);
    // True when none is open or closing succeeded.
    bool UnzipCloseFile();
    // Not available: always false (VokZipLoader extracts archives).
    bool UnzipFileTo(const std::string& path, bool overwrite);

  private:
    void* zipHandle_ = nullptr;
    void* unzipHandle_ = nullptr;
};

}  // namespace VokLib
