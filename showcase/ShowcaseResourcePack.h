#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "framework/net/VokResVersionBean.h"
#include "showcase/ShowcaseOutput.h"

namespace VokLib {
class VokResManager;
}  // namespace VokLib

// A resource pack's whole round trip, one step after another, each shown in the output:
//  1. the local server's list of offered packs (a property list, fetched through the
//     device bridge) goes to VokResManager, which picks the pack to fetch for this app;
//  2. VokDownloadManager downloads that zip, with the progress bar;
//  3. VokZipLoader unpacks it on its worker into the app resources directory;
//  4. VokResManager records the pack in its version file, which is read back and shown
//     with the pack's picture. A second round finds the pack installed and fetches nothing.
// GL thread only.
class ShowcaseResourcePack : public stage::Ref {
  public:
    // The app code and the client version this app asks packs for.
    static constexpr const char* kAppCode = "showcase";
    static constexpr const char* kClientVersion = "2.0.0";

    static ShowcaseResourcePack* create(ShowcaseOutput* output);
    ~ShowcaseResourcePack() override;

    // Starts a round; nothing while one runs.
    void start();

  private:
    explicit ShowcaseResourcePack(ShowcaseOutput* output);

    void downloadProgressCallback(float received, float total);
    void downloadCompleteCallback(std::string savePath);
    void downloadErrorCallback(std::string title, std::string message, int code);
    void unpackCompleteCallback(stage::Ref* loader);
    void unpackErrorCallback(stage::Ref* loader);
    void finish(const std::string& status);
    // The folder the packs of this app are unpacked into.
    std::string packFolder() const;

    // Retained: a round that ends after the screen went still has a panel to write to.
    stage::RefPtr<ShowcaseOutput> output_;
    VokLib::VokResManager* manager_ = nullptr;
    VokLib::VokResVersionBean fetching_;  // the pack of the round under way
    bool busy_ = false;
};
