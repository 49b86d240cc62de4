#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "framework/net/VokZipExtractor.h"

namespace stage {
class Scheduler;
}

namespace VokLib {

// Extracts a whole zip archive into a directory, keeping only files whose extension is
// on a fixed list (png, jpg, xml, plist, mp3, ... 29 in all) and skipping hidden files
// inside folders; VokZipExtractor (its own header) says what is refused and how files
// are replaced. In short: entries that would land outside the destination, entries that
// share their data, and archives that would write more than the loader's bound
// (setMaxExtractedBytes, 512 MiB unless set) fail before anything is written; an entry
// that fails its size or checksum check, or a full disk, fails the extraction and leaves
// the file that was there untouched.
// Synchronous loads call the listener before returning; asynchronous loads share one
// worker thread, one archive at a time in order, with the listener on the GL thread on
// a later frame; a loader is destroyed on the GL thread, never on the worker. The target
// is not retained.
class VokZipLoader : public stage::Node {
  public:
    // Schedules the paused hand-back (which keeps this loader alive until it has run).
    // GL thread.
    explicit VokZipLoader(stage::Ref* target);
    ~VokZipLoader() override;

    // Called with the loader once every entry was extracted or skipped (target given to the
    // constructor, not retained).
    void setCompleteEventListener(stage::SEL_CallFuncO selector) { completeListener_ = selector; }
    // Called with the loader when the extraction failed.
    void setErrorEventListener(stage::SEL_CallFuncO selector) { errorListener_ = selector; }
    // A text of the caller's, carried with the loader (to tell loads apart in a shared listener).
    void setStrTag(const std::string& tag) { tag_ = tag; }
    // The caller's tag.
    const std::string& getStrTag() const { return tag_; }
    // The archive of the last load.
    const std::string& getDownloadZippath() const { return zipPath_; }
    // The destination of the last load.
    const std::string& getDestinationDirectory() const { return destination_; }
    // Whether the last extraction succeeded.
    bool getResult() const { return result_; }
    // The most bytes one extraction may write, all its files together; an archive that
    // declares or inflates to more fails. Set it before starting a load. GL thread.
    void setMaxExtractedBytes(uint64_t bytes) { extractor_.setMaxTotalBytes(bytes); }
    // The bound on the bytes one extraction may write.
    uint64_t getMaxExtractedBytes() const { return extractor_.getMaxTotalBytes(); }

    // Extracts now (an empty destination means the archive's own folder); the listener
    // runs before this returns.
    bool zipload(const std::string& zipPath, const std::string& destination);
    // Queues the extraction for the shared worker; 0 when queued, negative when the worker
    // cannot be started. GL thread.
    int ziploadAsync(const std::string& zipPath, const std::string& destination);
    // Asynchronous extractions queued or running on the shared worker; 0 once every one
    // queued so far has finished (its listener then runs on the next frame). Any thread.
    static size_t pendingCount();

    // Runs the extraction on the calling thread; its result.
    bool innerzipload();
    // The worker's part: the extraction, its result kept for the hand-back.
    void innerziploadAsync();
    // Calls the complete or the error listener according to the result.
    void innerziploaded();
    // GL-thread hand-back of an asynchronous extraction.
    void mainCallback(float delta);
    // Worker thread: releases the paused hand-back so mainCallback runs next frame.
    void mainCallbackReady();

    // Creates the missing folders of path (mode 0775): for a path ending in "/" the path
    // itself and its parents, otherwise (a file's path) its parents. True also when nothing
    // was missing.
    bool mkdirs(const std::string& path);

  private:
    bool result_ = false;
    stage::Ref* target_ = nullptr;
    stage::SEL_CallFuncO completeListener_ = nullptr;
    stage::SEL_CallFuncO errorListener_ = nullptr;
    std::string destination_;
    std::string zipPath_;
    std::string tag_;
    stage::Scheduler* scheduler_ = nullptr;
    VokZipExtractor extractor_;
};

}  // namespace VokLib
