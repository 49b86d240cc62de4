#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace stage {
class HttpClient;
class HttpResponse;
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
}  // namespace stage

// The once-per-run news banner an app scene adds on top of itself. After `delay`
// seconds on the stage it fetches the news list (OrvelCommon::getNewsListURL()), picks
// the first usable entry for its app code (elements that are none are passed over) and,
// unless the user asked not to see that news number again ("pemmo_news_hidden_number"),
// fetches the banner and shows it centred with a don't-show-again box, a link button and
// a close button. The link goes to the platform's URL opener unless it is unsafe to open
// (file:, javascript:, data:, control characters). Anything that goes wrong removes the
// layer silently. Later overlays of the same run stay inert.
// GL thread only; the HTTP answers arrive there too.
class OrvelLayer : public stage::Layer {
  public:
    // Progress of an overlay.
    enum State {
        kStateInitialised = 1,
        kStateListRequested = 2,
        kStateBannerRequested = 3,
        kStateBannerReceived = 4,
        kStateNothingToShow = 5,
        kStateRemoved = 6,
    };

    // An autoreleased overlay; null when the layer cannot be initialised. Layout type 1
    // or 2 picks the banner's button layout (portrait or landscape art).
    static OrvelLayer* create(const std::string& appCode, int layoutType, float delay);
    // The initialiser of create; an overlay made after one was shown this run stays inert.
    bool initWithAppCode(const std::string& appCode, int layoutType, float delay);
    ~OrvelLayer() override;

    // Marks the news shown for this run and starts the delay before the list request.
    void onEnter() override;
    // Stops the overlay's actions; it does nothing more (state kStateRemoved).
    void onExit() override;

    // Sends the news-list request (run by the delay after entering the stage).
    void onEnter2();
    // The news list's answer: picks the entry and requests its banner, or gives up.
    void onHttpRequestCompletedForMetadata(stage::HttpClient* sender,
                                           stage::HttpResponse* response);
    // The banner's answer: shows it, or gives up.
    void onHttpRequestCompletedForImage(stage::HttpClient* sender, stage::HttpResponse* response);

    // The link button: a click, then after 0.5 s btnLinkCallBack2.
    void btnLinkCallBack(stage::Ref* sender);
    // The close button: a click, then after 0.5 s btnCloseCallBack2.
    void btnCloseCallBack(stage::Ref* sender);
    // The don't-show-again box: ticks or clears it and stores the news number (or -1) under
    // "pemmo_news_hidden_number".
    void btnCheckCallback(stage::Ref* sender);
    // Opens the link, then removes the overlay.
    void btnLinkCallBack2();
    // Removes the overlay.
    void btnCloseCallBack2();
    // Removes the banner and the overlay itself from the scene.
    void removeNewsView();

    // What the overlay has got to, for the app and its tests.
    int getState() const { return state; }
    // The number of the news shown (0 before the list answered).
    int getNewsNumber() const { return newsNumber; }
    // Whether the link is to an app store (download art) rather than a web page.
    bool isAppStoreLink() const { return isAppStore; }
    // The link button's URL.
    const std::string& getLinkURL() const { return linkURL; }
    // Whether the don't-show-again box is ticked.
    bool isChecked() const { return checkState; }

  protected:
    OrvelLayer();

  private:
    // State 5 and removal: every failure ends here.
    void _giveUp();

    float delay = 0;
    stage::Size visibleSize;
    bool busy = false;
    bool notReady = true;
    bool checkState = false;
    std::string appCode;
    int layoutType = 0;
    int state = 0;
    int newsNumber = 0;
    bool isAppStore = false;
    std::string linkURL;
    stage::MenuItemToggle* checkToggle = nullptr;  // owned by the banner's menu
    stage::MenuItem* checkArea = nullptr;
    stage::MenuItemSprite* closeButton = nullptr;
    stage::MenuItemSprite* linkButton = nullptr;
};
