#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

// Listeners of one download (members of the target, which is not retained).
using SEL_VokDownloadProgress = void (stage::Ref::*)(float received, float total);
using SEL_VokDownloadCompleted = void (stage::Ref::*)(std::string savePath);
using SEL_VokDownloadError = void (stage::Ref::*)(std::string title, std::string message, int code);

#define VOK_DOWNLOADPROGRESS(m) static_cast<SEL_VokDownloadProgress>(&m)
#define VOK_DOWNLOADCOMPLETED(m) static_cast<SEL_VokDownloadCompleted>(&m)
#define VOK_DOWNLOADERROR(m) static_cast<SEL_VokDownloadError>(&m)

// The record of one download for VokDownloadManager: what to fetch, where to, under which
// id, and whom to tell. A plain value: copies carry every field (a copy is a new object
// with its own reference count). GL thread only.
class VokDownloadCallbackBean : public stage::Ref {
  public:
    VokDownloadCallbackBean() = default;
    VokDownloadCallbackBean(const VokDownloadCallbackBean& other);
    VokDownloadCallbackBean& operator=(const VokDownloadCallbackBean& other);
    ~VokDownloadCallbackBean() override = default;

    stage::Ref* target = nullptr;
    SEL_VokDownloadProgress progressListener = nullptr;
    SEL_VokDownloadCompleted completeListener = nullptr;
    SEL_VokDownloadError errorListener = nullptr;
    // Carried along with the record; the manager does not read it.
    int flag = 1;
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
