#pragma once

#include <map>
#include <string>

#include "engine/base/Array.h"
#include "engine/scene/Node.h"
#include "framework/net/VokDownloadCallbackBean.h"

// Downloads files through the Java layer's DownloadBridge: keeps one record per download
// id, starts the Java transfer, polls its progress every 0.1 s while a progress listener
// is set, and calls the record's listener when Java reports completion or failure. A node
// only to run its polling actions; never added to a scene. GL thread only; the Java
// layer calls back on the GL thread.
class VokDownloadManager : public stage::Node {
  public:
    // The manager, created on first call.
    static VokDownloadManager* sharedEngine();
    // Releases the manager (its polling stops); the next sharedEngine starts afresh.
    static void end();

    // Stores a copy of the record and starts its download. Fills in a new UUID as id and a
    // fresh download-cache file as save path where the caller left them empty, so the
    // caller reads back what was chosen. A record without an error listener is stored
    // but starts nothing.
    virtual void download(VokDownloadCallbackBean& bean);
    // Calls the record's error listener with the title and message for code (3000 a
    // failed download, 3001 no network; empty texts for any other code).
    virtual void callbackErrorMessage(int code, const VokDownloadCallbackBean& bean);

    // One progress poll; data is an engine string holding the download id.
    void executeProgress(stage::Node* sender, void* data);
    // Java reported that the download id completed: its completion listener gets the save
    // path. Either answer stops the polling of every download.
    void executeDownloadCompleted(const std::string& id);
    // Java reported that the download id failed: its error listener gets code 3000.
    void executeDownloadError(const std::string& id);

    // Clears target from every stored record, so a target that goes away before its
    // download answers is never called; its records stay.
    static void forgetTarget(stage::Ref* target);

    // The stored record of id, or null.
    const VokDownloadCallbackBean* findDownload(const std::string& id) const;

    ~VokDownloadManager() override;

  private:
    VokDownloadManager() = default;
    void stopPolling();

    std::map<std::string, VokDownloadCallbackBean> downloads_;
    // The ids the polling actions hand to executeProgress; kept while they run.
    stage::Array* pollingIds_ = nullptr;
};
