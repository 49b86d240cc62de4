// Unpacks a downloaded resource pack into the app resources directory.
#include <string>

#include "engine/scene/Node.h"
#include "framework/net/VokZipLoader.h"
#include "framework/util/VokUtil.h"

class PackInstaller : public stage::Node {
  public:
    // False when the loaders' worker thread could not start.
    bool install(const std::string& zipPath) {
        // The loader calls this installer (not retained) and keeps itself alive until then.
        auto* loader = new VokLib::VokZipLoader(this);
        loader->setCompleteEventListener(STAGE_CALLFUNCO(PackInstaller::onUnpacked));
        loader->setErrorEventListener(STAGE_CALLFUNCO(PackInstaller::onFailed));
        loader->setStrTag("pack");
        // A pack of more than 64 MiB, all files together, is refused.
        loader->setMaxExtractedBytes(uint64_t{64} << 20);
        const std::string destination = VokUtil::getAppResourcesDirectoryPath() + "/";
        const bool queued = loader->ziploadAsync(zipPath, destination) == 0;
        loader->release();
        return queued;
    }

    // GL thread, on a frame after the extraction.
    void onUnpacked(stage::Ref* loader) {
        (void)loader;
        installed_ = true;
    }
    // Nothing outside the destination was written; a file that failed its check was left
    // as it was.
    void onFailed(stage::Ref* loader) {
        failedZip_ = static_cast<VokLib::VokZipLoader*>(loader)->getDownloadZippath();
    }

    bool isInstalled() const { return installed_; }
    const std::string& failedZip() const { return failedZip_; }

  private:
    bool installed_ = false;
    std::string failedZip_;
};
