#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "framework/bridge/VokDeviceBridgeDialogDelegate.h"
#include "framework/bridge/VokDeviceBridgeInputformDelegate.h"

class VokAppUpdateChecker;

namespace stage {
class ColorLayer;
class LabelTTF;
class Menu;
class Scene;
}  // namespace stage

// The showcase's one screen: a column of buttons, each running one framework service
// against the local ShowcaseServer or through the Java layer, a status line that says
// what the last one answered, and a progress bar. The news overlay sits on top and shows
// the local server's banner one second after the start. GL thread only.
class ShowcaseLayer : public stage::Layer,
                      public VokLib::VokDeviceBridgeDialogDelegate,
                      public VokLib::VokDeviceBridgeInputformDelegate {
  public:
    // Tags of the nodes a script or a test looks for in a dump.
    enum Tag { kTagStatus = 10, kTagProgressFill = 11, kTagButtons = 12, kTagNews = 13 };

    static stage::Scene* scene();
    static ShowcaseLayer* create();
    ~ShowcaseLayer() override;
    bool init() override;

    // What the status line shows.
    const std::string& getStatus() const;

  private:
    ShowcaseLayer() = default;
    void setStatus(const std::string& text);
    // Fraction 0 to 1 of the progress bar.
    void setProgress(float fraction);
    // Adds a button to the column, in row `row` (0 at the top, 48 points apart).
    void addButton(const std::string& title, stage::SEL_MenuHandler handler, int row);

    // Download: a 1 MiB file of the local server through the Java layer's DownloadBridge
    // (VokDownloadManager), its progress polled every 0.1 s into the progress bar.
    void btnDownloadCallback(stage::Ref* sender);
    void downloadProgressCallback(float received, float total);
    void downloadCompleteCallback(std::string savePath);
    void downloadErrorCallback(std::string title, std::string message, int code);

    // Update check: the local server plays the store-version service; VokAppUpdateChecker
    // compares its answer with the version the device bridge reports.
    void btnUpdateCallback(stage::Ref* sender);
    void updateCompleteCallback(stage::Ref* checker);
    void updateErrorCallback(stage::Ref* checker);

    // Dialog and form: the Java layer shows them (Swing in a window; answered by the
    // script when headless) and answers through the delegates below.
    void btnDialogCallback(stage::Ref* sender);
    void btnFormCallback(stage::Ref* sender);
    void dialogButtonCallback(int tag, int button) override;
    void inputformCallbackText(int id, bool ok, std::string text) override;
    void inputformCallbackDateYmd(int id, bool ok, std::string year, std::string month,
                                  std::string day) override;

    // Zip: packs three files with VokZipArchive, then unpacks the archive on the zip
    // loader's worker; the listeners run on the GL thread a few frames later.
    void btnZipCallback(stage::Ref* sender);
    void zipCompleteCallback(stage::Ref* loader);
    void zipErrorCallback(stage::Ref* loader);

    stage::LabelTTF* status_ = nullptr;
    stage::ColorLayer* progressFill_ = nullptr;
    stage::Menu* buttons_ = nullptr;
    bool zipBusy_ = false;
    bool downloadBusy_ = false;
    VokAppUpdateChecker* updateChecker_ = nullptr;  // retained while a check runs
};
