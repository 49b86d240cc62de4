/*
 * Drives the news overlay through whole runs against an HTTP server in the same process and checks
 * what a player would see, hear and have stored. The fixture serves a plist list and a PNG banner,
 * points the overlay at them and steps the stage frame by frame, while handlers on the server's
 * threads count the requests. Tests follow the overlay by its state number: 0 for one that stays
 * inert, 1 while the delay runs, 2 once the list is requested, 4 with the banner up, 6 when it is
 * gone. Tests with a table of cases call TearDown and then SetUp themselves before each case, so
 * both must stay repeatable in that order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/UserDefaults.h"
#include "framework/news/OrvelCommon.h"
#include "framework/news/OrvelLayer.h"
#include "framework/util/VokCommonUtil.h"
#include "host/SceneDump.h"
#include "support/GameStage.h"
#include "support/LocalServer.h"
#include "support/StageDriver.h"
#include "support/TempDir.h"

namespace {

using stage::Point;

constexpr double kFrame = kirotest::StageDriver::kFrame;
// The tests write this key to arrange a hidden number and read it back from disk after a press, so
// it must match the key the overlay uses.
const char* const kHiddenKey = "pemmo_news_hidden_number";

// The last URL the Java layer was asked to open (it records instead of opening here).
std::string lastOpenedUrl() {
    return stage::JavaBridgeCall("app/kiro/lib/devicebridge/DeviceState", "getLastUrl",
                                 "()Ljava/lang/String;", stage::JavaBridgeCall::FullPath{})
        .callString();
}

// A solid PNG banner of w x h points (two pixels a point).
std::string bannerPng(const kirotest::TempDir& dir, int w, int h) {
    // The cast comes first so that the whole product is computed in size_t. A banner of 300 x 460
    // points is 600 x 920 pixels of four bytes, 2,208,000 bytes.
    std::vector<unsigned char> rgba(size_t(w) * 2 * h * 2 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // The screenshot test looks for exactly this colour, 200/40/40, in the middle of the
        // stage, so the two must change together.
        rgba[i] = 200;
        rgba[i + 1] = 40;
        rgba[i + 2] = 40;
        rgba[i + 3] = 255;
    }
    stage::Image image;
    const std::string path = dir.file("banner.png");
    // Failure comes back as an empty string, which SetUp turns into a failed assertion before any
    // test relies on the picture.
    if (!image.initWithRawData(rgba.data(), w * 2, h * 2, true) || !image.saveToFile(path))
        return std::string();
    std::string bytes;
    // The server answers from memory, so the encoded file is read back as bytes. A later call may
    // overwrite banner.png without touching banners handed out earlier.
    stage::FileUtils::getInstance()->getFileData(path, bytes);
    return bytes;
}

// One news-list entry as a plist dictionary.
std::string entry(const std::string& appCode, const std::string& number,
                  const std::string& isAppStore, const std::string& link, const std::string& file) {
    std::string out = "<dict>";
    auto add = [&out](const char* key, const std::string& value) {
        // A value of "-" leaves the key out altogether, while an empty string still writes the key
        // with an empty value. Values go in without XML escaping, so a test can pass a character
        // reference such as &#9; through to the parser.
        if (value != "-")
            out += std::string("<key>") + key + "</key><string>" + value + "</string>";
    };
    add("app_code", appCode);
    add("news_number", number);
    add("is_appstore", isAppStore);
    add("link_url", link);
    add("file_url", file);
    return out + "</dict>";
}

// The root is inserted as given and not forced to be an array, which lets the failure cases send a
// dictionary as the root.
std::string plist(const std::string& root) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + root +
           "</plist>";
}

// The news server: the list and the banner, each with a status, counted; the list
// can be held back until the test lets it go.
struct NewsServer {
    // Both waits check their flag under this mutex and release() changes the flags under it, so a
    // wake-up cannot slip in between the check and the sleep. Tests set up the answers before the
    // overlay sends its request.
    std::mutex mutex;
    std::condition_variable wake;
    std::string list;
    int listStatus = 200;
    std::string banner;
    int bannerStatus = 200;
    std::string bannerQuery;
    bool holdList = false;
    bool quit = false;  // ends the dripping answer
    // Atomic because the handlers count on server threads while the test polls from the stage's
    // thread.
    std::atomic<int> listRequests{0};
    std::atomic<int> bannerRequests{0};

    // The handlers capture this, so the object must outlive the httplib server that holds them.
    void routes(httplib::Server& server) {
        server.Get("/news/pemmo_meta.plist",
                   [this](const httplib::Request&, httplib::Response& res) {
                       // Counted before the wait, so a test can see that the request has arrived
                       // while its answer is still held back.
                       ++listRequests;
                       // With holdList false the wait returns at once. It comes back holding the
                       // lock, so status and body are read under it.
                       std::unique_lock<std::mutex> lock(mutex);
                       // Far longer than the overlay waits; the test's end lets it go.
                       wake.wait_for(lock, std::chrono::seconds(120), [this] { return !holdList; });
                       res.status = listStatus;
                       res.set_content(list, "application/xml");
                   });
        // A good list, one byte every half second: far more than 3 s in all.
        server.Get("/drip/pemmo_meta.plist",
                   [this](const httplib::Request&, httplib::Response& res) {
                       ++listRequests;
                       const std::string body = list;
                       // The provider is called again for further pieces, so its position lives in
                       // the mutable capture sent, next to its own copy of the body. The plist
                       // wrapper alone is 68 bytes, which takes over 30 s at two bytes a second.
                       res.set_chunked_content_provider(
                           "application/xml",
                           [this, body, sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                               if (sent >= body.size()) {
                                   sink.done();
                                   return true;
                               }
                               std::unique_lock<std::mutex> lock(mutex);
                               // Running out the half second is the normal path here and leads to
                               // the next byte. Only quit makes the wait return true, and
                               // returning false then breaks the answer off.
                               if (wake.wait_for(lock, std::chrono::milliseconds(500),
                                                 [this] { return quit; }))
                                   return false;
                               // Unlocked before writing, so a slow write to the socket holds up
                               // neither release() nor the other handlers.
                               lock.unlock();
                               sink.write(body.data() + sent++, 1);
                               return true;
                           });
                   });
        server.Get("/banner.png", [this](const httplib::Request& req, httplib::Response& res) {
            ++bannerRequests;
            std::lock_guard<std::mutex> lock(mutex);
            // Rebuilt from the parsed parameters in a fixed order, so the comparison in the tests
            // does not depend on the order in which the overlay sent them.
            bannerQuery = "news_number=" + req.get_param_value("news_number") +
                          "&app_code=" + req.get_param_value("app_code");
            res.status = bannerStatus;
            res.set_content(banner, "image/png");
        });
    }
    // Lets go both kinds of waiting handler, the held list and the dripping one. They share one
    // condition variable, hence notify_all.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            holdList = false;
            quit = true;
        }
        wake.notify_all();
    }
};

class NewsOverlayTest : public ::testing::Test {
  public:  // the failure cases arrange the fixture through a reference
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(kirotest::openGameStage(error)) << error;
        ASSERT_FALSE(dir_.path().empty());
        // Keeps the stored settings inside the temporary directory, at the same path
        // storedHiddenNumber() reads.
        stage::UserDefaults::getInstance()->setFilePath(defaultsPath());
        driver_.reset();  // the old one's end would clear the new one's sound log
        driver_ = std::make_unique<kirotest::StageDriver>();
        OrvelCommon::purgeInstance();
        // Fresh for every case, also when a test runs several.
        newsServer_ = std::make_unique<NewsServer>();
        // The order matters: the routes are registered before LocalServer takes the server over,
        // and the URLs below can be formed only once server_ exists.
        http_ = std::make_unique<httplib::Server>();
        newsServer_->routes(*http_);
        server_ = std::make_unique<kirotest::LocalServer>(*http_);
        OrvelCommon::setNewsListURL(server_->url("/news/pemmo_meta.plist"));
        portraitBanner_ = bannerPng(dir_, 300, 460);
        ASSERT_FALSE(portraitBanner_.empty());
        news().banner = portraitBanner_;
        // The default list puts another app's entry first, so a plain run already depends on the
        // overlay finding its own entry, number 7.
        news().list =
            plist("<array>" + entry("other", "3", "0", "https://other.example/", bannerUrl()) +
                  entry("kiro_app", "7", "0", "https://news.example/7", bannerUrl()) + "</array>");
    }

    void TearDown() override {
        // Must come first: a handler still holding the list would otherwise keep its thread for up
        // to 120 s while the server is being shut down.
        news().release();
        stage::GLView::getInstance()->cancelAllTouches();
        stage::Director::getInstance()->purge();
        stage::HttpClient::destroyInstance();
        OrvelCommon::purgeInstance();
        OrvelCommon::setNewsListURL("");
        driver_.reset();
        // The test's own reference goes after the director is purged and before the pool is
        // drained, so nothing of the fixture keeps the overlay alive into the next case.
        overlay_ = nullptr;
        stage::TextureCache::getInstance()->removeAllTextures();
        stage::AutoreleasePool::current().drain();
        // LocalServer was built on *http_, so it goes before the server object it works with.
        server_.reset();
        http_.reset();
    }

    NewsServer& news() { return *newsServer_; }
    int buttonSounds() const {
        return driver_->countSounds(stage::AudioEvent::Kind::Effect, "orvel_se_button.mp3");
    }
    std::string defaultsPath() const { return dir_.file("UserDefault.xml"); }
    // Formed anew on each call because SetUp starts a new server. Without a server it gives an
    // empty string.
    std::string bannerUrl() const { return server_ ? server_->url("/banner.png") : ""; }

    // A scene with a blue background and the overlay on top, run on the stage.
    OrvelLayer* show(const std::string& appCode = "kiro_app", int layout = 1, float delay = 1.0f) {
        // Returns null if the overlay cannot be created. The first call in a run starts the
        // director with the scene; later calls replace the running scene, which takes the earlier
        // overlay off the stage.
        stage::Scene* scene = stage::Scene::create();
        scene->addChild(stage::ColorLayer::create(stage::Color4B(0, 0, 255, 255)));
        OrvelLayer* overlay = OrvelLayer::create(appCode, layout, delay);
        if (!overlay) return nullptr;
        scene->addChild(overlay);
        // A counted reference, so state and children can still be read after the overlay has
        // removed itself from the scene. The next show() replaces it, and a pointer to the
        // previous overlay should not be used after that.
        overlay_ = overlay;
        stage::Director* director = stage::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        // This frame enters the scene and counts towards the overlay's delay, so tests that count
        // frames must include it.
        driver_->step();
        return overlay;
    }

    // Steps frames until `done` holds, giving the HTTP worker real time between them.
    bool stepUntil(const std::function<bool()>& done) { return driver_->runUntilInRealTime(done); }
    bool bannerShown() {
        return stepUntil([this] { return overlay_->getState() == 4; });
    }
    bool overlayGone() {
        return stepUntil([this] { return overlay_->getState() == 6; });
    }

    // The banner sprite and its menu's items (toggle, area, link, close).
    stage::Sprite* banner() const {
        // Finds the banner as the first child that is a Sprite. The shields below it are passed
        // over because the cast fails for them; the layout test confirms that the sprite found is
        // the last child.
        for (stage::Node* child : overlay_->getChildren())
            if (auto* sprite = dynamic_cast<stage::Sprite*>(child)) return sprite;
        return nullptr;
    }
    stage::Node* item(size_t i) const {
        stage::Sprite* b = banner();
        // The menu is the banner's first child. Null covers a banner not yet up, a banner without
        // children and an index past the end.
        if (!b || b->getChildren().empty()) return nullptr;
        const auto& items = b->getChildren().front()->getChildren();
        return i < items.size() ? items[i] : nullptr;
    }
    stage::MenuItemToggle* toggle() const { return dynamic_cast<stage::MenuItemToggle*>(item(0)); }
    // An item's centre in design points.
    Point onScreen(size_t i) const { return banner()->convertToWorldSpace(item(i)->getPosition()); }

    int storedHiddenNumber() const {
        // A second UserDefaults reads the file itself, so a value that was set but not yet written
        // to disk does not count. -999 means the key is absent, which keeps it apart from the -1
        // stored by unticking.
        stage::UserDefaults onDisk(defaultsPath());
        return onDisk.hasKey(kHiddenKey) ? onDisk.getIntegerForKey(kHiddenKey, 0) : -999;
    }

    kirotest::TempDir dir_{"kiro-news"};
    // Declared before http_ and server_, so it is destroyed after them and the handlers' captured
    // pointer stays valid until the server is gone.
    std::unique_ptr<NewsServer> newsServer_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<kirotest::LocalServer> server_;
    std::string portraitBanner_;
    stage::RefPtr<OrvelLayer> overlay_;
    std::unique_ptr<kirotest::StageDriver> driver_;
};

TEST_F(NewsOverlayTest, BannerAppearsAfterTheDelayCentredWithTheLayoutsButtons) {
    struct Case {
        int layout;
        int bannerW, bannerH;
        const char* isAppStore;
        const char* linkFile;
        Point link, close, check, area;  // in the banner's own coordinates
    };
    // The area sits 63 to the right of the box and half a point lower, for example 110 + 63 = 173
    // and 23 - 0.5 = 22.5. Only the value "1" selects the DL picture; "2" and "true" get the WEB
    // one. In layout 2 the DL link also moves from x 240 to 216.
    const Case cases[] = {
        {1, 300, 460, "0", "orvel_btn_WEB.png", {160, 77}, {293, 432}, {110, 23}, {173, 22.5f}},
        {1, 300, 460, "1", "orvel_btn_DL.png", {160, 77}, {293, 432}, {110, 23}, {173, 22.5f}},
        {2, 480, 300, "2", "orvel_btn_WEB.png", {240, 37}, {453, 272}, {348, 20}, {411, 19.5f}},
        {2, 480, 300, "1", "orvel_btn_DL.png", {216, 37}, {453, 272}, {348, 20}, {411, 19.5f}},
        {2, 480, 300, "true", "orvel_btn_WEB.png", {240, 37}, {453, 272}, {348, 20}, {411, 19.5f}},
        // No known layout: the three buttons stay at the corner, the area beside the box.
        {3, 300, 460, "1", "orvel_btn_DL.png", {0, 0}, {0, 0}, {0, 0}, {63, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " is_appstore " + c.isAppStore);
        TearDown();
        SetUp();
        news().banner = bannerPng(dir_, c.bannerW, c.bannerH);
        news().list =
            plist("<array>" +
                  entry("kiro_app", "7", c.isAppStore, "https://news.example/7", bannerUrl()) +
                  "</array>");
        ASSERT_NE(show("kiro_app", c.layout, 2.0f), nullptr);
        EXPECT_EQ(overlay_->getState(), 1);
        // Nothing is asked for before the delay has run out on the stage's clock: the
        // entering frame counts, so the request goes in frame 120 on the stage.
        driver_->step(118);
        EXPECT_EQ(overlay_->getState(), 1);
        // One frame from show(), 118 above and this one make 120, which is the 2 s delay at 60
        // frames a second. State 1 one frame earlier and state 2 now pin the request to this
        // frame.
        driver_->step();
        EXPECT_EQ(overlay_->getState(), 2);
        ASSERT_TRUE(bannerShown());
        EXPECT_EQ(news().listRequests.load(), 1);
        EXPECT_EQ(news().bannerQuery, "news_number=7&app_code=kiro_app");

        stage::Sprite* b = banner();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPosition(), Point(160, 240));
        // The size is in points, although the picture served has twice as many pixels each way.
        EXPECT_EQ(b->getContentSize(), stage::Size(c.bannerW, c.bannerH));
        // Ten shields below the banner.
        EXPECT_EQ(overlay_->getChildrenCount(), 11u);
        // The last child is drawn over its siblings, so the banner lies above the shields.
        EXPECT_EQ(overlay_->getChildren().back(), b);
        EXPECT_EQ(item(0)->getPosition(), c.check);
        EXPECT_EQ(item(1)->getPosition(), c.area);
        EXPECT_EQ(item(1)->getContentSize(), stage::Size(100, 41));
        EXPECT_EQ(item(2)->getPosition(), c.link);
        EXPECT_EQ(item(3)->getPosition(), c.close);
        const std::string dump =
            kiro::SceneDump::toJson(stage::Director::getInstance()->getRunningScene());
        // The buttons' picture is not read from the items themselves; the test searches the JSON
        // dump of the running scene for its path.
        EXPECT_NE(dump.find(std::string("xobnewssdk/images/") + c.linkFile), std::string::npos);
        EXPECT_NE(dump.find("xobnewssdk/images/orvel_btn_close.png"), std::string::npos);
        EXPECT_NE(dump.find("xobnewssdk/images/orvel_btn_checkA.png"), std::string::npos);
        EXPECT_NE(dump.find("\"OrvelLayer\""), std::string::npos);
        EXPECT_FALSE(overlay_->isChecked());
    }
}

TEST_F(NewsOverlayTest, TheBannerIsDrawnOverTheSceneAndTakesEveryTouch) {
    auto cachedFiles = [] {
        int n = 0;
        for (const auto& e :
             std::filesystem::directory_iterator(VokCommonUtil::getDownloadCacheDirPath()))
            n += e.path().extension() == ".tmp";
        return n;
    };
    // The cache directory lies outside the test's temporary directory and may already hold files,
    // so the test compares counts from before and after.
    const int cachedBefore = cachedFiles();
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(bannerShown());
    // The list and the banner were kept as fresh files of the download cache.
    const std::string cache = VokCommonUtil::getDownloadCacheDirPath();
    ASSERT_NE(banner()->getTexture(), nullptr);
    const std::string bannerFile = banner()->getTexture()->getPath();
    EXPECT_EQ(bannerFile.compare(0, cache.size(), cache), 0) << bannerFile;
    EXPECT_EQ(bannerFile.substr(bannerFile.size() - 4), ".tmp");
    EXPECT_EQ(cachedFiles(), cachedBefore + 2);
    // Draws a further frame with the banner in place before the screenshot is taken.
    driver_->step();
    const std::string shot = dir_.file("news.png");
    ASSERT_TRUE(stage::Renderer::getInstance()->saveScreenshot(shot));
    stage::Image image;
    ASSERT_TRUE(image.initWithFile(shot));
    // (160, 5) becomes column 320 and row (480 - 5) * 2 = 950, close to the bottom of a picture
    // 960 rows high.
    auto pixel = [&image](float x, float y) {
        // Design points, origin bottom left, to the picture's rows from the top.
        const int px = static_cast<int>(x * 2), py = static_cast<int>((480 - y) * 2);
        const unsigned char* p = image.getData() + (size_t(py) * image.getWidth() + px) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(160, 240), (std::vector<int>{200, 40, 40}));  // the banner, centred
    // The banner covers x 10 to 310 and y 10 to 470, so x 5, x 315 and y 5 all fall in the 10
    // point margin where the blue background shows.
    EXPECT_EQ(pixel(5, 240), (std::vector<int>{0, 0, 255}));      // the scene beside it
    EXPECT_EQ(pixel(315, 240), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(160, 5), (std::vector<int>{0, 0, 255}));

    // A tap on the scene beside the banner reaches no button of the overlay.
    driver_->tap(5, 5);
    // A press on close or link takes effect after half a second. Sixty frames are twice that, so
    // state 4 afterwards shows that no button took the tap.
    driver_->step(60);
    EXPECT_EQ(buttonSounds(), 0);
    EXPECT_EQ(overlay_->getState(), 4);
}

TEST_F(NewsOverlayTest, TickingStoresTheNumberAtOnceUntickingStoresMinusOneTheAreaActsAsTheBox) {
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(bannerShown());
    EXPECT_EQ(storedHiddenNumber(), -999);
    const Point box = onScreen(0);
    // The area is 100 points wide, so 30 to the right of its centre is still inside it and further
    // away from the box.
    const Point area(onScreen(1).x + 30, onScreen(1).y);
    struct Press {
        Point at;
        int stored;
        unsigned index;
    };
    // Box and area work on one shared tick: whichever is pressed flips it, storing 7 when ticked
    // and -1 when unticked. The last press leaves it ticked for the check below.
    const Press presses[] = {{box, 7, 1}, {box, -1, 0}, {area, 7, 1}, {area, -1, 0}, {area, 7, 1}};
    int sounds = 0;
    for (const Press& p : presses) {
        driver_->tap(p.at.x, p.at.y);
        EXPECT_EQ(storedHiddenNumber(), p.stored);  // on disk in the frame of the press
        EXPECT_EQ(toggle()->getSelectedIndex(), p.index);
        EXPECT_EQ(overlay_->isChecked(), p.index == 1);
        EXPECT_EQ(buttonSounds(), ++sounds);
    }
    // Ticked and shown again later in another run: hidden.
    driver_->step(30);
    // Ticking affects later runs; the overlay on screen stays up.
    EXPECT_EQ(overlay_->getState(), 4);
}

TEST_F(NewsOverlayTest, TheLinkOpensHalfASecondAfterThePressAndTheOverlayGoesWithIt) {
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(bannerShown());
    // The recorded URL survives from earlier tests, so a new opening can be recognised only by
    // comparing with the value from before.
    const std::string before = lastOpenedUrl();
    const Point link = onScreen(2), close = onScreen(3);
    driver_->tap(link.x, link.y);
    const float pressed = driver_->now() - kFrame;  // the item fires on the touch's end
    driver_->tap(close.x, close.y);                 // ignored: the link press is pending
    driver_->tap(link.x, link.y);
    float openedAt = -1;
    // Runs a full second past the expected moment, so a late opening fails on the time check below
    // instead of as a missing URL.
    while (driver_->now() < pressed + 1.5f) {
        driver_->step();
        // The first condition keeps the frame of the first change, and the overlay is examined in
        // that same frame.
        if (openedAt < 0 && lastOpenedUrl() != before) {
            openedAt = driver_->now();
            EXPECT_EQ(overlay_->getParent(), nullptr) << "the overlay goes in the same frame";
            EXPECT_EQ(overlay_->getChildrenCount(), 0u);
        }
    }
    ASSERT_GE(openedAt, 0) << "no URL was opened";
    // Time advances in whole frames, so the result may be off by one; one and a half frames allow
    // for that and for rounding.
    EXPECT_NEAR(openedAt - pressed, 0.5f, 1.5f * kFrame);
    EXPECT_EQ(lastOpenedUrl(), "https://news.example/7");
    // Three taps but one sound: the close tap and the second link tap were dropped while the first
    // press was pending.
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_EQ(overlay_->getState(), 6);
}

TEST_F(NewsOverlayTest, CloseRemovesTheOverlayHalfASecondLaterWithoutOpeningAnything) {
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(bannerShown());
    const std::string before = lastOpenedUrl();
    const Point close = onScreen(3);
    driver_->tap(close.x, close.y);
    // The press fired one frame before the tap returned, so this is frame 28, about 0.47 s, and
    // the overlay is still there. Three more make 31 frames, about 0.52 s, just past the half
    // second.
    driver_->step(27);
    EXPECT_NE(overlay_->getParent(), nullptr);
    driver_->step(3);
    EXPECT_EQ(overlay_->getParent(), nullptr);
    EXPECT_EQ(overlay_->getState(), 6);
    EXPECT_EQ(lastOpenedUrl(), before);
    EXPECT_EQ(buttonSounds(), 1);
}

TEST_F(NewsOverlayTest, ALaterOverlayOfTheSameRunSendsNothing) {
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(bannerShown());
    // The scene is built again: its new overlay stays inert.
    OrvelLayer* second = show("kiro_app", 1, 0.5f);
    ASSERT_NE(second, nullptr);
    // Two seconds of frames against a delay of 0.5 s, so an overlay that was going to send its
    // request would have done so by now.
    driver_->step(120);
    // Nothing is in flight: any request it sent would count until its answer was
    // delivered, and a delivered one would have reached the server.
    EXPECT_EQ(stage::HttpClient::getPendingCountOfInstance(), 0);
    EXPECT_EQ(news().listRequests.load(), 1);
    // The inert overlay remains a child of its scene with no children of its own, unlike one that
    // failed or was closed, which ends in state 6 and leaves its parent.
    EXPECT_EQ(second->getState(), 0);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_NE(second->getParent(), nullptr);

    // After purgeInstance a fresh run's overlay fetches again.
    OrvelCommon::purgeInstance();
    ASSERT_NE(show("kiro_app", 1, 0.5f), nullptr);
    ASSERT_TRUE(bannerShown());
    EXPECT_EQ(news().listRequests.load(), 2);
}

TEST_F(NewsOverlayTest, LeavingBeforeTheDelayCancelsTheRequestButTheRunStillCounts) {
    OrvelLayer* first = show("kiro_app", 1, 2.0f);
    ASSERT_NE(first, nullptr);
    driver_->step(30);
    stage::Director::getInstance()->replaceScene(stage::Scene::create());
    // With the 31 frames before the change of scene this makes 231, well past frame 120, where the
    // delay would have ended.
    driver_->step(200);
    // Read before the next show(), since overlay_ is what keeps this overlay alive after its scene
    // has gone.
    EXPECT_EQ(first->getState(), 6);
    ASSERT_NE(show("kiro_app", 1, 0.1f), nullptr);
    driver_->step(60);
    EXPECT_EQ(stage::HttpClient::getPendingCountOfInstance(), 0);  // nothing in flight either
    EXPECT_EQ(news().listRequests.load(), 0);
}

TEST_F(NewsOverlayTest, AHiddenNumberEqualToTheEntrysHidesIt) {
    struct Case {
        const char* name;
        bool write;
        int stored;
        const char* number;
    };
    // A missing key reads as 0 and so matches an entry numbered 0. The entry's number is converted
    // from its leading digits, so "12abc" matches a stored 12.
    const Case cases[] = {
        {"the ticked number", true, 7, "7"},
        {"never written counts as 0", false, 0, "0"},
        {"text converted as an integer", true, 12, "12abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.write) {
            stage::UserDefaults::getInstance()->setIntegerForKey(kHiddenKey, c.stored);
        }
        news().list =
            plist("<array>" + entry("kiro_app", c.number, "0", "https://n.example/", bannerUrl()) +
                  "</array>");
        ASSERT_NE(show(), nullptr);
        ASSERT_TRUE(overlayGone());
        // The hidden number is compared as soon as the list is read, so the banner is not
        // requested at all.
        EXPECT_EQ(news().bannerRequests.load(), 0);
        EXPECT_EQ(overlay_->getParent(), nullptr);
        EXPECT_EQ(overlay_->getChildrenCount(), 0u);
    }
    // Another number than the hidden one shows.
    TearDown();
    SetUp();
    // The default list carries number 7, so a stored 6 does not match. Only equality hides the
    // news, not a lower or higher number.
    stage::UserDefaults::getInstance()->setIntegerForKey(kHiddenKey, 6);
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(bannerShown());
}

TEST_F(NewsOverlayTest, OnlyTheFirstEntryOfTheAppCodeIsUsed) {
    // The first entry's code merely begins with the wanted one, so the codes have to be equal as a
    // whole. Of the two that match, the earlier wins even though the later has a higher number.
    news().list =
        plist("<array>" + entry("kiro_app_2", "5", "1", "https://x.example/", bannerUrl()) +
              entry("kiro_app", "8", "0", "https://first.example/", bannerUrl()) +
              entry("kiro_app", "9", "1", "https://second.example/", bannerUrl()) + "</array>");
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(bannerShown());
    EXPECT_EQ(overlay_->getNewsNumber(), 8);
    EXPECT_EQ(overlay_->getLinkURL(), "https://first.example/");
    EXPECT_FALSE(overlay_->isAppStoreLink());
    EXPECT_EQ(news().bannerQuery, "news_number=8&app_code=kiro_app");
}

TEST_F(NewsOverlayTest, EveryFailureRemovesTheOverlaySilently) {
    struct Case {
        const char* name;
        // Receives the fixture instead of capturing it, and runs after SetUp, which would
        // otherwise overwrite the arranged list, statuses or URL.
        std::function<void(NewsOverlayTest&)> arrange;
        // Shows how far the run got: 0 when it ended at the list or the entry, 1 when the banner
        // itself was at fault.
        int bannerRequests;  // how many banner requests the case makes
    };
    auto list = [](NewsOverlayTest& t, const std::string& root) { t.news().list = plist(root); };
    auto one = [list](NewsOverlayTest& t, const std::string& number, const std::string& store,
                      const std::string& link, const std::string& file) {
        list(t, "<array>" + entry("kiro_app", number, store, link, file) + "</array>");
    };
    const Case cases[] = {
        {"list 404", [](NewsOverlayTest& t) { t.news().listStatus = 404; }, 0},
        {"list 204", [](NewsOverlayTest& t) { t.news().listStatus = 204; }, 0},
        {"list not a plist", [](NewsOverlayTest& t) { t.news().list = "<html>oops"; }, 0},
        {"empty list body", [](NewsOverlayTest& t) { t.news().list = ""; }, 0},
        {"root a dictionary",
         [list](NewsOverlayTest& t) {
             list(t, entry("kiro_app", "7", "0", "https://a.example/", t.bannerUrl()));
         },
         0},
        {"no usable entry",
         [list](NewsOverlayTest& t) {
             list(t, "<array><string>kiro_app</string><dict/>" +
                         entry("-", "7", "0", "https://a.example/", t.bannerUrl()) + "</array>");
         },
         0},
        {"no entry for the app",
         [list](NewsOverlayTest& t) {
             // The counterpart of a longer code: here the entry's code is the wanted one cut short
             // by a letter, and it does not match either.
             list(t, "<array>" + entry("kiro_ap", "7", "0", "https://a.example/", t.bannerUrl()) +
                         "</array>");
         },
         0},
        {"empty array", [list](NewsOverlayTest& t) { list(t, "<array/>"); }, 0},
        {"entry without news number",
         [one](NewsOverlayTest& t) { one(t, "-", "0", "https://a.example/", t.bannerUrl()); }, 0},
        {"entry without is_appstore",
         [one](NewsOverlayTest& t) { one(t, "7", "-", "https://a.example/", t.bannerUrl()); }, 0},
        {"entry without link", [one](NewsOverlayTest& t) { one(t, "7", "0", "-", t.bannerUrl()); },
         0},
        {"entry without file",
         [one](NewsOverlayTest& t) { one(t, "7", "0", "https://a.example/", "-"); }, 0},
        {"banner URL a local file",
         [one](NewsOverlayTest& t) {
             one(t, "7", "0", "https://a.example/", "file:///etc/hostname");
         },
         0},
        {"link URL a local file",
         [one](NewsOverlayTest& t) { one(t, "7", "0", "file:///etc/hostname", t.bannerUrl()); }, 0},
        {"link URL another scheme",
         [one](NewsOverlayTest& t) { one(t, "7", "0", "javascript:alert(1)", t.bannerUrl()); }, 0},
        {"list URL a local file",
         [](NewsOverlayTest&) { OrvelCommon::setNewsListURL("file:///etc/hostname"); }, 0},
        {"no list URL", [](NewsOverlayTest&) { OrvelCommon::setNewsListURL(""); }, 0},
        {"refused connection",
         [](NewsOverlayTest&) {
             OrvelCommon::setNewsListURL("http://127.0.0.1:1/news/pemmo_meta.plist");
         },
         0},
        {"banner 404", [](NewsOverlayTest& t) { t.news().bannerStatus = 404; }, 1},
        {"banner not a picture", [](NewsOverlayTest& t) { t.news().banner = "GIF89a not really"; },
         1},
        {"banner empty", [](NewsOverlayTest& t) { t.news().banner = ""; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string before = lastOpenedUrl();
        c.arrange(*this);
        ASSERT_NE(show("kiro_app", 1, 0.2f), nullptr);
        // A silent end means the overlay has left its parent, dropped its children, opened no URL
        // and played no sound, which the checks below take one by one.
        ASSERT_TRUE(overlayGone());
        EXPECT_EQ(overlay_->getParent(), nullptr);
        EXPECT_EQ(overlay_->getChildrenCount(), 0u);
        EXPECT_EQ(news().bannerRequests.load(), c.bannerRequests);
        EXPECT_EQ(lastOpenedUrl(), before);
        EXPECT_EQ(buttonSounds(), 0);
    }
}

TEST_F(NewsOverlayTest, AListThatTakesMoreThanThreeSecondsInAllRemovesTheOverlay) {
    // The two kinds tell a limit on the whole exchange from one on silence: the dripping answer
    // keeps sending a byte every half second, so a timeout between reads would not end it.
    for (const char* kind : {"no answer", "dripping answer"}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        if (std::string(kind) == "no answer") {
            news().holdList = true;  // answers after 120 s at the earliest
        } else {
            OrvelCommon::setNewsListURL(server_->url("/drip/pemmo_meta.plist"));
        }
        ASSERT_NE(show("kiro_app", 1, 0.2f), nullptr);
        // Waits for the request to reach the server first, so that the overlay is known to have
        // given up on an answer and not to have failed before asking.
        ASSERT_TRUE(stepUntil([this] { return news().listRequests.load() == 1; }));
        ASSERT_TRUE(overlayGone());
        EXPECT_EQ(overlay_->getParent(), nullptr);
        EXPECT_EQ(news().bannerRequests.load(), 0);
    }
}

TEST_F(NewsOverlayTest, AnAnswerAfterTheOverlayLeftIsIgnored) {
    news().holdList = true;
    ASSERT_NE(show("kiro_app", 1, 0.2f), nullptr);
    ASSERT_TRUE(stepUntil([this] { return news().listRequests.load() == 1; }));
    EXPECT_EQ(overlay_->getState(), 2);
    stage::Scene* other = stage::Scene::create();
    stage::Director::getInstance()->replaceScene(other);
    driver_->step(2);
    EXPECT_EQ(overlay_->getState(), 6);
    // The good answer now arrives, and the client delivers it to the overlay it holds
    // until then (the test's reference is the only other one).
    news().release();
    ASSERT_TRUE(stepUntil([this] { return overlay_->getReferenceCount() == 1; }));
    // Gives a wrongly accepted answer two frames in which to change the state, add children or
    // request the banner.
    driver_->step(2);
    EXPECT_EQ(overlay_->getState(), 6);
    EXPECT_EQ(overlay_->getChildrenCount(), 0u);
    EXPECT_EQ(news().bannerRequests.load(), 0);
}

TEST_F(NewsOverlayTest, ElementsThatAreNoUsableEntryArePassedOver) {
    struct Case {
        const char* name;
        // Returns the elements that go inside the array, built when the case runs because the
        // banner's URL changes with each SetUp.
        std::function<std::string(NewsOverlayTest&)> list;
    };
    auto good = [](NewsOverlayTest& t, const char* number) {
        return entry("kiro_app", number, "0", "https://a.example/", t.bannerUrl());
    };
    const Case cases[] = {
        {"a string before the match",
         [good](NewsOverlayTest& t) { return "<string>kiro_app</string>" + good(t, "7"); }},
        {"an array and an empty dictionary before it",
         [good](NewsOverlayTest& t) {
             return "<array><string>kiro_app</string></array><dict/>" + good(t, "7");
         }},
        {"an entry without app code before it",
         [good](NewsOverlayTest& t) {
             return entry("-", "5", "0", "https://b.example/", t.bannerUrl()) + good(t, "7");
         }},
        {"an app code that is no string",
         [good](NewsOverlayTest& t) {
             const std::string others = entry("-", "5", "0", "https://b.example/", t.bannerUrl());
             // entry() starts with "<dict>", six characters, so substr(6) drops that tag and the
             // remaining keys join the dictionary opened here. The result is complete except that
             // its app_code is an array.
             return "<dict><key>app_code</key><array/>" + others.substr(6) + good(t, "7");
         }},
        {"an entry of the app that lacks its number",
         [good](NewsOverlayTest& t) {
             // This entry has the right code but is still passed over, so the overlay takes the
             // first usable entry of the app, not merely the first with its code.
             return entry("kiro_app", "-", "0", "https://b.example/", t.bannerUrl()) + good(t, "7");
         }},
        {"broken elements after the match",
         [good](NewsOverlayTest& t) {
             return good(t, "7") + "<string>x</string><dict/>" +
                    entry("kiro_app", "-", "1", "-", "-") + "<array/>";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        news().list = plist("<array>" + c.list(*this) + "</array>");
        ASSERT_NE(show(), nullptr);
        ASSERT_TRUE(bannerShown());
        // Where a skipped entry has a number it is 5, and its link points to another host, so a
        // wrong choice would show in the number, the link and the query.
        EXPECT_EQ(overlay_->getNewsNumber(), 7);
        EXPECT_EQ(overlay_->getLinkURL(), "https://a.example/");
        EXPECT_EQ(news().bannerQuery, "news_number=7&app_code=kiro_app");
    }
}

TEST_F(NewsOverlayTest, StoreAndAppLinksOpenLinksThatAreUnsafeToOpenHideTheNews) {
    struct Case {
        const char* link;    // as written in the list (XML)
        const char* opened;  // what the link button opens; null: the news is refused
    };
    const Case cases[] = {
        {"market://details?id=app.kiro", "market://details?id=app.kiro"},
        {"intent://scan/#Intent;scheme=kiro;end", "intent://scan/#Intent;scheme=kiro;end"},
        {"itms-apps://apps.example/app/id1", "itms-apps://apps.example/app/id1"},
        {"mailto:news@example.com", "mailto:news@example.com"},
        {"HTTPS://News.Example/7", "HTTPS://News.Example/7"},
        {"FILE:///etc/hostname", nullptr},
        {"JavaScript:alert(1)", nullptr},
        {" javascript:alert(1)", nullptr},
        {"data:text/html;base64,PGI+eDwvYj4=", nullptr},
        {"java&#9;script:alert(1)", nullptr},  // a tab inside the scheme
        {"https://a.example/&#10;javascript:alert(1)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        TearDown();
        SetUp();
        // The links go in unescaped so that those references reach the parser intact.
        news().list =
            plist("<array>" + entry("kiro_app", "7", "1", c.link, bannerUrl()) + "</array>");
        ASSERT_NE(show("kiro_app", 1, 0.2f), nullptr);
        if (!c.opened) {
            ASSERT_TRUE(overlayGone());
            // The link is judged along with the entry, so a refused one ends the run before the
            // banner is requested.
            EXPECT_EQ(news().bannerRequests.load(), 0);
            continue;
        }
        ASSERT_TRUE(bannerShown());
        EXPECT_TRUE(overlay_->isAppStoreLink());
        const Point link = onScreen(2);
        driver_->tap(link.x, link.y);
        // The URL is opened in the frame in which the overlay goes, so once it is gone the
        // recorded URL is final.
        ASSERT_TRUE(overlayGone());
        EXPECT_EQ(lastOpenedUrl(), c.opened);
    }
}

}  // namespace
