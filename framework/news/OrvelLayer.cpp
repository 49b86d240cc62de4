#include "framework/news/OrvelLayer.h"

#include <cmath>
#include <cstdio>

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/UserDefaults.h"
#include "engine/xml/PlistLoader.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/news/OrvelCommon.h"
#include "framework/util/VokCommonUtil.h"

using namespace stage;

namespace {

// Holds the number of the news last ticked away, or -1 after the tick was taken back.
const char* const kHiddenNumberKey = "pemmo_news_hidden_number";
const char* const kButtonSound = "xobnewssdk/sounds/orvel_se_button.mp3";
const char* const kImages = "xobnewssdk/images/";

// The entry keys; an entry without any of them is no news.
const char* const kAppCode = "app_code";
const char* const kNewsNumber = "news_number";
const char* const kIsAppStore = "is_appstore";
const char* const kLinkURL = "link_url";
const char* const kFileURL = "file_url";

std::string image(const char* name) {
    return std::string(kImages) + name;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() || lowerAscii(text[i]) != prefix[i]) return false;
    }
    return true;
}

// The list and the banner are fetched by our own HTTP client: only web addresses, never
// file: or other local schemes.
bool isWebURL(const std::string& url) {
    auto hasMore = [&url](size_t prefixLength) { return url.size() > prefixLength; };
    return (startsWithIgnoringCase(url, "http://") && hasMore(7)) ||
           (startsWithIgnoringCase(url, "https://") && hasMore(8));
}

// The link comes from a server we do not control and goes to the platform's URL opener,
// which also takes store and app links (market:, intent:). Refused are the schemes that
// would open local files or run code, and any control character (which could hide one
// from this check but not from the opener).
bool isSafeToOpen(const std::string& url) {
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    size_t start = 0;
    while (start < url.size() && url[start] == ' ') ++start;
    const std::string link = url.substr(start);
    for (const char* scheme : {"file:", "javascript:", "data:"}) {
        if (startsWithIgnoringCase(link, scheme)) return false;
    }
    return true;
}

// Writes the whole body to a fresh cache file; empty when it could not be written.
std::string saveBody(const std::vector<char>& body) {
    const std::string path = VokCommonUtil::getDownloadCacheFileName();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return std::string();
    const bool written =
        body.empty() || std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // too, because buffered bytes may fail to reach the disk only then.
    if (std::fclose(file) != 0 || !written) return std::string();
    return path;
}

// Null when the value is not a String, so callers need only a null test for a malformed entry.
const String* text(const Dictionary* entry, const char* key) {
    return dynamic_cast<const String*>(entry->objectForKey(key));
}

// An entry the overlay can show: each of the five keys holds a string.
bool isUsableEntry(const Dictionary* entry) {
    for (const char* key : {kAppCode, kNewsNumber, kIsAppStore, kLinkURL, kFileURL}) {
        if (!text(entry, key)) return false;
    }
    return true;
}

// Centre of an item of the banner placed by its left edge and its top edge below the
// banner's top.
Point placed(const Node* item, float bannerHeight, float left, float top) {
    // Turns top-down offsets into the banner's bottom-up coordinates. With a banner 480 high, an
    // item of 100 x 40 at left 275 and top 10 gets its centre at (325, 450).
    const Size& s = item->getContentSize();
    return Point(left + s.width * 0.5f, (bannerHeight - top) - s.height * 0.5f);
}

// Left and top offsets within the banner for each button. The link button uses the store pair or
// the web pair, depending on isAppStore.
struct ButtonPlaces {
    float storeLeft, storeTop, webLeft, webTop, closeLeft, closeTop, checkLeft, checkTop;
};
const ButtonPlaces kLayout1 = {117, 365, 85, 365, 275, 10, 97, 424};
const ButtonPlaces kLayout2 = {173, 245, 165, 245, 435, 10, 335, 267};

}  // namespace

// Returns an autoreleased layer. When the news was already shown this run the result is still a
// layer, not null, so callers can add it without a special case.
OrvelLayer* OrvelLayer::create(const std::string& appCode, int layoutType, float delay) {
    auto* layer = new OrvelLayer();
    if (!layer->initWithAppCode(appCode, layoutType, delay)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

OrvelLayer::OrvelLayer() : visibleSize(0, 0) {}

OrvelLayer::~OrvelLayer() = default;

bool OrvelLayer::initWithAppCode(const std::string& appCode, int layoutType, float delay) {
    if (!Layer::init()) return false;
    if (OrvelCommon::instance()->isShown()) return true;  // inert: the news was shown this run
    this->delay = delay;
    this->appCode = appCode;
    this->layoutType = layoutType;
    busy = false;
    // Holds the button handlers back until the picture has arrived and the buttons are in place.
    notReady = true;
    state = kStateInitialised;
    isAppStore = false;
    linkURL.clear();
    visibleSize = Director::getInstance()->getVisibleSize();
    AudioEngine::getInstance()->preloadEffect(kButtonSound);
    return true;
}

void OrvelLayer::onEnter() {
    Layer::onEnter();
    OrvelCommon* common = OrvelCommon::instance();
    if (common->isShown()) return;
    // Set before the delay and the requests, so a second overlay entering meanwhile stays inert. A
    // news that later fails to load therefore also counts as shown for this run.
    common->setShown(true);
    runAction(Sequence::create(
        {DelayTime::create(delay), CallFunc::create(this, STAGE_CALLFUNC(OrvelLayer::onEnter2))}));
}

void OrvelLayer::onExit() {
    // Cancels a pending delay, so neither the list request nor a delayed button action runs once
    // the layer has left. The state set next covers requests already sent.
    stopAllActions();
    state = kStateRemoved;
    Layer::onExit();
}

void OrvelLayer::onEnter2() {
    state = kStateListRequested;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::Get);
    const std::string& url = OrvelCommon::getNewsListURL();
    // A list URL that is not a web address gets no request: the answer is a failure.
    request->setUrl(isWebURL(url) ? url : std::string());
    request->setResponseCallback(this,
                                 STAGE_HTTPRESPONSE(OrvelLayer::onHttpRequestCompletedForMetadata));
    HttpClient* client = HttpClient::getInstance();
    // Timeouts are set on the shared client before each send because the two requests differ: 3
    // for the list, 30 for the picture.
    client->setTimeoutForConnect(3);
    client->setTimeoutForRead(3);
    client->send(request);
    request->release();
}

// The state set here is brief, since removeNewsView ends in kStateRemoved. The layer may be
// deleted by the time this returns, so callers must return at once and touch no member.
void OrvelLayer::_giveUp() {
    state = kStateNothingToShow;
    removeNewsView();
}

void OrvelLayer::onHttpRequestCompletedForMetadata(HttpClient*, HttpResponse* response) {
    if (state == kStateRemoved) return;
    if (!response || !response->isSucceed()) return _giveUp();
    const std::string path = saveBody(*response->getResponseData());
    if (path.empty()) return _giveUp();
    Array* list = PlistLoader::arrayWithContentsOfFile(path);
    if (!list) return _giveUp();

    // The first usable entry of this app; elements that are no usable entry (not a
    // dictionary, a key missing) are passed over, and what follows the match is not read.
    const Dictionary* chosen = nullptr;
    for (Ref* element : *list) {
        auto* entry = dynamic_cast<const Dictionary*>(element);
        if (!entry || !isUsableEntry(entry)) continue;
        if (text(entry, kAppCode)->getString() == appCode) {
            chosen = entry;
            break;
        }
    }
    if (!chosen) return _giveUp();
    const String* number = text(chosen, kNewsNumber);
    const String* appStore = text(chosen, kIsAppStore);
    const String* link = text(chosen, kLinkURL);
    const String* file = text(chosen, kFileURL);

    const int hiddenNumber = UserDefaults::getInstance()->getIntegerForKey(kHiddenNumberKey, 0);
    newsNumber = number->intValue();
    if (hiddenNumber == newsNumber) return _giveUp();
    if (appStore->intValue() == 1) isAppStore = true;
    linkURL = link->getCString();
    const std::string fileURL = file->getCString();
    if (!isSafeToOpen(linkURL) || !isWebURL(fileURL)) return _giveUp();
    state = kStateBannerRequested;

    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::Get);
    request->setUrl(fileURL + "?news_number=" + std::to_string(newsNumber) +
                    "&app_code=" + appCode);
    request->setResponseCallback(this,
                                 STAGE_HTTPRESPONSE(OrvelLayer::onHttpRequestCompletedForImage));
    HttpClient* client = HttpClient::getInstance();
    client->setTimeoutForConnect(30);
    client->setTimeoutForRead(30);
    client->send(request);
    request->release();
}

void OrvelLayer::onHttpRequestCompletedForImage(HttpClient*, HttpResponse* response) {
    if (state == kStateRemoved) return;
    if (!response || !response->isSucceed()) return _giveUp();
    const std::string path = saveBody(*response->getResponseData());
    if (path.empty()) return _giveUp();
    state = kStateBannerReceived;
    // Decoded before anything is shown, so a body that is no picture shows nothing.
    Sprite* banner = Sprite::create(path);
    if (!banner) return _giveUp();

    // Ten full-screen shields, so that nothing under the overlay takes a touch the
    // banner's own menu leaves.
    const Point centre(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
    for (int i = 0; i < 10; ++i) {
        MenuItem* shield = MenuItem::create();
        shield->setContentSize(visibleSize);
        shield->setPosition(centre);
        Menu* menu = Menu::create({shield});
        menu->setPosition(Point(0, 0));
        addChild(menu);
    }
    // The box starts unticked, matching the first toggle item: had this number been stored as
    // hidden, the list handler would have given up.
    checkState = false;

    banner->setPosition(centre);
    addChild(banner);
    const float bannerHeight = banner->getContentSize().height;

    MenuItemImage* unticked =
        MenuItemImage::create(image("orvel_btn_checkA.png"), image("orvel_btn_checkB_on.png"));
    MenuItemImage* ticked =
        MenuItemImage::create(image("orvel_btn_checkB.png"), image("orvel_btn_checkB_on.png"));
    checkToggle =
        MenuItemToggle::create(this, STAGE_MENU(OrvelLayer::btnCheckCallback), {unticked, ticked});
    // An item without a picture that widens the touch area beside the box; it shares the box's
    // handler.
    checkArea = MenuItem::create(this, STAGE_MENU(OrvelLayer::btnCheckCallback));
    const float untickedHeight = unticked ? unticked->getContentSize().height : 0;
    checkArea->setContentSize(Size(100, untickedHeight + 15));
    const char* linkNormal = isAppStore ? "orvel_btn_DL.png" : "orvel_btn_WEB.png";
    const char* linkSelected = isAppStore ? "orvel_btn_DL_on.png" : "orvel_btn_WEB_on.png";
    linkButton = MenuItemSprite::create(Sprite::create(image(linkNormal)),
                                        Sprite::create(image(linkSelected)), this,
                                        STAGE_MENU(OrvelLayer::btnLinkCallBack));
    closeButton = MenuItemSprite::create(Sprite::create(image("orvel_btn_close.png")),
                                         Sprite::create(image("orvel_btn_close_on.png")), this,
                                         STAGE_MENU(OrvelLayer::btnCloseCallBack));
    Menu* menu = Menu::create({checkToggle, checkArea, linkButton, closeButton});
    menu->setPosition(Point(0, 0));
    // As a child of the banner, with the menu at (0, 0), the buttons are placed in the banner's
    // own coordinates, which is what placed computes.
    banner->addChild(menu);

    // A layoutType other than 1 or 2 gives no table, and the buttons then keep the positions they
    // were created with.
    const ButtonPlaces* places = layoutType == 1   ? &kLayout1
                                 : layoutType == 2 ? &kLayout2
                                                   : nullptr;
    if (places) {
        linkButton->setPosition(
            isAppStore ? placed(linkButton, bannerHeight, places->storeLeft, places->storeTop)
                       : placed(linkButton, bannerHeight, places->webLeft, places->webTop));
        closeButton->setPosition(
            placed(closeButton, bannerHeight, places->closeLeft, places->closeTop));
        checkToggle->setPosition(
            placed(checkToggle, bannerHeight, places->checkLeft, places->checkTop));
    }
    // The area starts at the box's right edge and reaches 7 above its top.
    const Point& box = checkToggle->getPosition();
    const Size& boxSize = checkToggle->getContentSize();
    const Size& areaSize = checkArea->getContentSize();
    // For a 30 x 30 box centred at (120, 50) the area is 100 x 45: its left edge is at 135 and its
    // top at 72, so its centre is (185, 49.5). It thus reaches 7 above the box and 8 below.
    checkArea->setPosition(
        Point(std::trunc(box.x + boxSize.width * 0.5f) + areaSize.width * 0.5f,
              std::trunc(box.y + boxSize.height * 0.5f + 7) - areaSize.height * 0.5f));
    // Comes last, when all that the handlers read has been set.
    notReady = false;
}

// Serves both the box and the area beside it. The toggle's index is set from checkState rather
// than left to the toggle, because a tap on the area is not a tap on the toggle.
void OrvelLayer::btnCheckCallback(Ref*) {
    if (busy || notReady) return;
    busy = true;
    AudioEngine::getInstance()->playEffect(kButtonSound, false);
    UserDefaults* defaults = UserDefaults::getInstance();
    if (checkState) {
        // Replaces the stored number, so the next run no longer finds this news hidden.
        defaults->setIntegerForKey(kHiddenNumberKey, -1);
        checkToggle->setSelectedIndex(0);
    } else {
        defaults->setIntegerForKey(kHiddenNumberKey, newsNumber);
        checkToggle->setSelectedIndex(1);
    }
    checkState = !checkState;
    defaults->flush();
    busy = false;
}

void OrvelLayer::btnLinkCallBack(Ref*) {
    if (busy || notReady) return;
    busy = true;  // stays set: the overlay goes
    AudioEngine::getInstance()->playEffect(kButtonSound, false);
    // The action runs on this layer, so if the layer leaves the stage within the half second,
    // onExit cancels it and the link is not opened.
    runAction(
        Sequence::create({DelayTime::create(0.5f),
                          CallFunc::create(this, STAGE_CALLFUNC(OrvelLayer::btnLinkCallBack2))}));
}

void OrvelLayer::btnCloseCallBack(Ref*) {
    if (busy || notReady) return;
    // Not cleared again, so no second tap can queue another action while the removal waits.
    busy = true;
    AudioEngine::getInstance()->playEffect(kButtonSound, false);
    runAction(
        Sequence::create({DelayTime::create(0.5f),
                          CallFunc::create(this, STAGE_CALLFUNC(OrvelLayer::btnCloseCallBack2))}));
}

void OrvelLayer::btnLinkCallBack2() {
    // Must come before the removal, which may delete the layer and linkURL with it.
    VokLib::VokDeviceBridgeEngine::sharedEngine()->openURL(linkURL.c_str());
    removeNewsView();
}

void OrvelLayer::btnCloseCallBack2() {
    removeNewsView();
}

void OrvelLayer::removeNewsView() {
    // The parent may hold the last reference.
    RefPtr<OrvelLayer> self(this);
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
    // onExit sets the same state for a layer that was on the stage; this also covers one that was
    // not. The write is valid only because self still holds the layer.
    state = kStateRemoved;
}
