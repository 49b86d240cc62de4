#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

// Listeners of one download (members of the target, which is not retained). Progress:
// bytes received and the total, 0 while unknown.
using SEL_VokDownloadProgress = void (stage::Ref::*)(float received, float total);
// Completion: the path where the file was saved.
using SEL_VokDownloadCompleted = void (stage::Ref::*)(std::string savePath);
// Failure: a title and a message for the user and the code (3000 a failed download, 3001 no
// network).
using SEL_VokDownloadError = void (stage::Ref::*)(std::string title, std::string message, int code);

// Casts a member function of a Ref subclass to SEL_VokDownloadProgress.
#define VOK_DOWNLOADPROGRESS(m) static_cast<SEL_VokDownloadProgress>(&m)
// Casts a member function of a Ref subclass to SEL_VokDownloadCompleted.
#define VOK_DOWNLOADCOMPLETED(m) static_cast<SEL_VokDownloadCompleted>(&m)
// Casts a member function of a Ref subclass to SEL_VokDownloadError.
#define VOK_DOWNLOADERROR(m) static_cast<SEL_VokDownloadError>(&m)

// The record of one download for VokDownloadManager: what to fetch, where to, under which
// id, and whom to tell. A plain value: copies carry every field (a copy is a new object
// with its own reference count). GL thread only.
class VokDownloadCallbackBean : public stage::Ref {
  public:
    VokDownloadCallbackBean() = default;
    // A copy of every field.
    VokDownloadCallbackBean(const VokDownloadCallbackBean& other);
    // Copies every field; each object keeps its own reference count.
    VokDownloadCallbackBean& operator=(const VokDownloadCallbackBean& other);
    ~VokDownloadCallbackBean() override = default;

    // The object whose listeners are called (not retained).
    stage::Ref* target = nullptr;
    // Called every 0.1 s with the bytes received and the total (0 while unknown); optional.
    SEL_VokDownloadProgress progressListener = nullptr;
    // Called once the file is saved.
    SEL_VokDownloadCompleted completeListener = nullptr;
    // Called when the download fails; without it the download does not start.
    SEL_VokDownloadError errorListener = nullptr;
    // Carried along with the record; the manager does not read it.
    int flag = 1;
    // What to fetch.
    std::string url;
    // Where the Java layer stores the file; a fresh download-cache file when left empty.
    std::string savePath;
    // Key of the download; a new UUID when left empty.
    std::string downloadId;
    // Handed to the Java layer with the download: its timeout in seconds.
    float floatParameter = 30.0f;
    // Sent as the download's request headers when the second map is not empty.
    std::map<std::string, std::string> firstParameters;
    // Sent as the download's form parameters (a POST instead of a GET).
    std::map<std::string, std::string> secondParameters;
};
