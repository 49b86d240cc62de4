#pragma once

#include <cstdint>
#include <string>

namespace VokLib {

// Unpacks a whole zip archive into a folder (the extraction of VokZipLoader), keeping only
// files whose extension is on a fixed list (png, jpg, xml, plist, mp3, ... 29 in all) and
// skipping hidden files inside folders. Folders are made as needed, also those the archive
// lists no entry for. Names made on Windows ("img\a.png") read backslashes as folder
// separators.
//
// Refused before anything is written, failing the whole archive: a name that would land
// outside the destination (absolute, "..", a drive letter, a NUL, a symbolic link on the
// way), entries whose data overlap (one piece of data listed many times over is how a
// small archive unpacks to gigabytes), and entries that declare more bytes in all than
// the bound on one archive allows.
//
// Each file is written beside its target and takes its place only once it is whole and
// checked: an entry that inflates to more or less than it declares, to more than the bound
// leaves, or to data that does not match its checksum, and a write that fails (a full
// disk), fail the extraction and leave the file that was there byte for byte. Files
// written before a failure stay. Sizes that only the ZIP64 extra field holds are read from
// there; an entry whose size is given nowhere is checked by its checksum and the end of its
// compressed stream.
class VokZipExtractor {
  public:
    // The bound on the bytes one archive may write, all its files together, unless set.
    static constexpr uint64_t kDefaultMaxTotalBytes = uint64_t{512} << 20;

    // Sets the bound on the bytes one extraction may write.
    void setMaxTotalBytes(uint64_t bytes) { maxTotalBytes_ = bytes; }
    // The bound on the bytes one extraction may write.
    uint64_t getMaxTotalBytes() const { return maxTotalBytes_; }

    // Extracts zipPath into destination (empty: the archive's own folder); true when every
    // entry was extracted or skipped by the rules above. Any thread; one extraction into a
    // folder at a time.
    bool extract(const std::string& zipPath, const std::string& destination) const;

    // Creates the missing folders of path (mode 0775): for a path ending in "/" the path
    // itself and its parents, otherwise (a file's path) its parents. True also when nothing
    // was missing.
    static bool makeFolders(const std::string& path);

  private:
    uint64_t maxTotalBytes_ = kDefaultMaxTotalBytes;
};

}  // namespace VokLib
