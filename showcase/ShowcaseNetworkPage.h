#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "showcase/ShowcasePage.h"
#include "showcase/ShowcaseResourcePack.h"

class VokAppUpdateChecker;

// The page of network services, all against the showcase's own local server
// (ShowcaseServer): a download with a progress bar through the Java layer's
// DownloadBridge, the store's update check, the device bridge's HTTP GET, form POST and
// upload (each answer shown), and a resource pack's whole round trip. GL thread only.
class ShowcaseNetworkPage : public ShowcasePage {
  public:
    ~ShowcaseNetworkPage() override;
    bool init() override;
    const char* tabName() const override { return "Net"; }

  private:
    friend class ShowcasePage;
    ShowcaseNetworkPage();

    // Download: a 1 MiB file through VokDownloadManager, its progress polled every 0.1 s.
    void btnDownloadCallback(stage::Ref* sender);
    void downloadProgressCallback(float received, float total);
    void downloadCompleteCallback(std::string savePath);
    void downloadErrorCallback(std::string title, std::string message, int code);

    // Update check: VokAppUpdateChecker compares the store's answer with the version the
    // device bridge reports.
    void btnUpdateCallback(stage::Ref* sender);
    void updateCompleteCallback(stage::Ref* checker);
    void updateErrorCallback(stage::Ref* checker);

    // The device bridge's HTTP requests: each blocks until its answer is in a file of the
    // download cache (a local server answers at once), then the answer is shown.
    void btnGetCallback(stage::Ref* sender);
    void btnPostCallback(stage::Ref* sender);
    void btnUploadCallback(stage::Ref* sender);

    void btnPackCallback(stage::Ref* sender);

    bool downloadBusy_ = false;
    VokAppUpdateChecker* updateChecker_ = nullptr;  // retained while a check runs
    stage::RefPtr<ShowcaseResourcePack> pack_;
};
