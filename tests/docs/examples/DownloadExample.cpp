// A download through the Java layer with a progress bar.
#include <string>

#include "engine/scene/Layer.h"
#include "framework/net/VokDownloadCallbackBean.h"
#include "framework/net/VokDownloadManager.h"

class PackDownloadLayer : public stage::Layer {
  public:
    ~PackDownloadLayer() override {
        // This layer may go before the download answers: it must not be called then.
        VokDownloadManager::forgetTarget(this);
    }

    void start(const std::string& url) {
        VokDownloadCallbackBean bean;
        bean.target = this;
        bean.progressListener = VOK_DOWNLOADPROGRESS(PackDownloadLayer::onProgress);
        bean.completeListener = VOK_DOWNLOADCOMPLETED(PackDownloadLayer::onSaved);
        // Without an error listener the download does not start.
        bean.errorListener = VOK_DOWNLOADERROR(PackDownloadLayer::onFailed);
        bean.url = url;
        // The manager keeps a copy, and fills in the id and the save path left empty.
        VokDownloadManager::sharedEngine()->download(bean);
        downloadId_ = bean.downloadId;
    }

    // Every 0.1 s on the GL thread; total is 0 until the size is known.
    void onProgress(float received, float total) {
        if (total > 0) fraction_ = received / total;
    }
    void onSaved(std::string savePath) { savedPath_ = savePath; }
    // 3000: the download failed; 3001: no network.
    void onFailed(std::string title, std::string message, int code) {
        error_ = title + ": " + message + " (" + std::to_string(code) + ")";
    }

    float fraction() const { return fraction_; }
    const std::string& savedPath() const { return savedPath_; }
    const std::string& error() const { return error_; }
    const std::string& downloadId() const { return downloadId_; }

  private:
    float fraction_ = 0;
    std::string savedPath_;
    std::string error_;
    std::string downloadId_;
};
