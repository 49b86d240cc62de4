// The framework showcase (`kiro run --headless --app showcase`) driven by scripts: the news
// banner of its local server, and the screen under it once closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Image.h"
#include "scenarios/ScenarioChecks.h"

namespace {

using kirotest::findNode;
using kirotest::hasClass;

// The option and its value go in as two separate arguments, in this order. `seconds` has to cover
// the script's last step, because the tests read the dumps and shots only after run() has
// returned.
kirotest::RunResult runShowcase(const std::string& script, double seconds) {
    return kirotest::ScenarioRunner()
        .argument("--app")
        .argument("showcase")
        .seconds(seconds)
        .scriptFile(kirotest::scenarioScript(script))
        .run();
}

TEST(ShowcaseScenario, TheNewsBannerOfTheLocalServerShowsAndCloses) {
    kirotest::RunResult run = runShowcase("showcase_news.txt", 4);
    // ASSERT ends the test here, since the checks below mean nothing without a finished run; the
    // run's error text is printed with the failure.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.badTraceLine, "");
    ASSERT_NE(run.first("scene", "layer", "ShowcaseLayer"), nullptr);
    // Checked from both sides: the showcase's layer has entered and the game's first layer never
    // has. The last test expects SplashLayer as the scene of a run without the option.
    EXPECT_EQ(run.first("scene", "layer", "SplashLayer"), nullptr) << "the game did not start";

    // The dump needs a name of its own: findNode returns a pointer into this tree, and `news` and
    // `banner` are used long after the call.
    picojson::value shown = run.json("showcase_news.json");
    const picojson::value* news =
        findNode(shown, [](const picojson::value& n) { return hasClass(n, "OrvelLayer"); });
    ASSERT_NE(news, nullptr);
    // The banner: a sprite of the downloaded file, centred, 300 x 460 points.
    const picojson::value* banner = findNode(*news, [](const picojson::value& n) {
        // picojson's get() gives a null value for a key the object lacks, so is<std::string>()
        // weeds out nodes without a texture before the typed get. Searching from `*news` keeps
        // sprites outside the overlay from matching.
        return hasClass(n, "Sprite") && n.get("texture").is<std::string>() &&
               n.get("texture").get<std::string>().find("/downloadcache/") != std::string::npos;
    });
    ASSERT_NE(banner, nullptr);
    // The middle of a 320 x 480 point screen, so 160 and 240.
    EXPECT_EQ(banner->get("x").get<double>(), 160);
    EXPECT_EQ(banner->get("y").get<double>(), 240);
    // `size` is an array, with the width at index 0 and the height at index 1.
    EXPECT_EQ(banner->get("size").get(0).get<double>(), 300);
    EXPECT_EQ(banner->get("size").get(1).get<double>(), 460);
    // The search starts at the banner, so the button has to be the banner itself or somewhere
    // below it. Its texture path is compared whole, unlike the downloaded file's, of which only
    // the directory is looked for.
    EXPECT_NE(findNode(*banner,
                       [](const picojson::value& n) {
                           return n.get("texture").is<std::string>() &&
                                  n.get("texture").get<std::string>() ==
                                      "xobnewssdk/images/orvel_btn_WEB.png";
                       }),
              nullptr);
    EXPECT_TRUE(std::filesystem::exists(run.path("showcase_news.png")));

    // Closed: the overlay is gone and the showcase's own screen takes touches again.
    picojson::value closed = run.json("showcase_closed.json");
    // This has to come first: findNode also returns null for a tree that is no object, so without
    // it a missing dump would pass the next check as if the overlay had gone.
    ASSERT_TRUE(closed.is<picojson::object>());
    EXPECT_EQ(findNode(closed, [](const picojson::value& n) { return hasClass(n, "OrvelLayer"); }),
              nullptr);
    EXPECT_NE(
        findNode(closed, [](const picojson::value& n) { return hasClass(n, "ShowcaseLayer"); }),
        nullptr);
}

// The status line's text in a dump of the showcase.
std::string status(const picojson::value& tree) {
    // Class and tag must both match, and the first such node in depth-first order wins. JSON
    // numbers are doubles in picojson, hence the type of the tag.
    const picojson::value* line = findNode(tree, [](const picojson::value& n) {
        return hasClass(n, "LabelTTF") && n.get("tag").is<double>() &&
               n.get("tag").get<double>() == 10;  // ShowcaseLayer::kTagStatus
    });
    // A missing dump or label yields this text instead of a null dereference, so the caller's
    // comparison fails with a readable message. The result is a copy, which is why callers may
    // pass a temporary dump.
    return line ? line->get("text").to_str() : std::string("(no status line)");
}

// The node the output panel shows in its picture box (ShowcaseOutput::kTagPicture), or null.
const picojson::value* picture(const picojson::value& tree) {
    // The result points into `tree`, so callers must keep the dump in a variable; with
    // `run.json(...)` passed directly the pointer would dangle after the statement. Only the tag
    // is compared, not the class.
    return findNode(tree, [](const picojson::value& n) {
        return n.get("tag").is<double>() && n.get("tag").get<double>() == 14;
    });
}

// Each script runs one page's buttons; each dump must show the status that button's
// service answered.
struct StatusCase {
    const char* script;
    // Length of the whole run, which must reach past the last dump of the script.
    double seconds;
    std::vector<std::pair<const char*, const char*>> dumps;  // dump file, status
};

TEST(ShowcaseScenario, EveryServiceShowsItsAnswer) {
    // All dumps of a case come from one run, taken at different moments: the http script is run
    // once and read three times.
    const StatusCase cases[] = {
        {"showcase_zip.txt", 4.5, {{"showcase_zip.json", "Unpacked: hello.xml notes.plist"}}},
        {"showcase_http.txt",
         5.6,
         {{"showcase_get.json", "GET 200: Hello, Kiro, from the showcase's server"},
          {"showcase_post.json", "POST 200: got name=Kiro pictures=giraffe & zebra"},
          // The upload's file is two lines of 33 and 22 bytes.
          {"showcase_upload.json",
           "Upload 200: got drawing=showcase-upload.txt (55 bytes) note=from the showcase"}}},
        {"showcase_data.txt",
         5.6,
         {{"showcase_xml.json", "pictures.xml: 3 pictures, 45 dots in all"},
          {"showcase_plist.json",
           "settings.plist read back: name Kiro, level 2, volume 0.75, sound on, pictures "
           "giraffe, rocket, design 320 x 480"},
          {"showcase_gameinfo.json",
           "Kiro Dots (kiro): ages 3-6, categories 2 and 5, price 0.99, new, package app.kiro\n"
           "A record of no dictionary is a dummy: yes, category -1"}}},
    };
    for (const StatusCase& c : cases) {
        // Adds the script's name to a failure inside the loop, which otherwise would not tell
        // which case it belongs to.
        SCOPED_TRACE(c.script);
        kirotest::RunResult run = runShowcase(c.script, c.seconds);
        // A failed run leaves the whole test, so the cases after it are not run. The statuses
        // below use EXPECT, so one wrong answer does not hide the next.
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        for (const auto& [dump, expected] : c.dumps)
            EXPECT_EQ(status(run.json(dump)), expected) << dump;
    }
}

TEST(ShowcaseScenario, TheScreenHelpersShowTheirValuesAndPixels) {
    kirotest::RunResult run = runShowcase("showcase_screen.txt", 5.6);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Each entry is a size with an offset in points. For 720x1280 a width of 320 gives a height of
    // 1280 * 320 / 720 = 568.9, shown as 568, and half of the 88 points beyond 480 is the offset
    // 44. For 768x1024 the rules differ: one stays at 320x480, the other widens to 768 * 480 /
    // 1024 = 360, with (360 - 320) / 2 = 20 on the side.
    EXPECT_EQ(status(run.json("showcase_multireso.json")),
              "Portrait frame: game rule | framework rule\n720x1280: 320x568 (0,44), both\n"
              "640x960: 320x480 (0,0), both\n768x1024: 320x480 (0,0) | 360x480 (20,0)\n"
              "Landscape 1024x768: 480x360 (0,20)\n"
              "This device: tablet no, natural orientation 1");
    EXPECT_EQ(status(run.json("showcase_labels.json")),
              "VokLabelUtils in Helvetica: a title label of size 20 and one of size 12");
    EXPECT_EQ(status(run.json("showcase_pixels.json")),
              "An image's 32 columns of pixels as a 32 x 32 sprite; read back: bottom left 230 60 "
              "60 255, top right 250 210 60 255");
    // The rules were lent other frames; the showcase's own design is back, so the later
    // taps landed on their buttons, and the pixel sprite shows.
    picojson::value tree = run.json("showcase_pixels.json");
    const picojson::value* sprite = picture(tree);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get("size").get(0).get<double>(), 16);  // 32 pixels at content scale 2
    // The size is the unscaled one, so the 16 points are drawn 64 points wide.
    EXPECT_EQ(sprite->get("scaleX").get<double>(), 4);
}

TEST(ShowcaseScenario, AResourcePackIsFetchedUnpackedAndRecorded) {
    kirotest::RunResult run = runShowcase("showcase_pack.txt", 5.6);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    picojson::value done = run.json("showcase_pack.json");
    EXPECT_EQ(status(done),
              "Installed pack 1.1.0: flower.png pack.txt\n"
              "dlversionv2.xml: <version app_code=\"showcase\" client_version=\"1.1.0\" />");
    // A second round finds it installed and fetches nothing.
    EXPECT_EQ(status(run.json("showcase_pack_again.json")),
              "Pack 1.1.0 is installed and the newest: nothing to fetch");
    // The pack's own picture, unpacked into the app resources directory, is shown.
    const picojson::value* flower = picture(done);
    ASSERT_NE(flower, nullptr);
    const std::string texture = flower->get("texture").to_str();
    // Only this part of the path is looked for, as the directories in front of it depend on where
    // the run keeps its files.
    EXPECT_NE(texture.find("/apps_resource/showcase/flower.png"), std::string::npos) << texture;
    EXPECT_EQ(flower->get("size").get(0).get<double>(), 32);
}

TEST(ShowcaseScenario, ADownloadRunsToCompletionThenTheUpdateCheckFindsANewerVersion) {
    kirotest::RunResult run = runShowcase("showcase_download.txt", 7);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    picojson::value done = run.json("showcase_download.json");
    // 1048576 bytes are 1024 * 1024, one mebibyte.
    EXPECT_EQ(status(done), "Downloaded 1048576 bytes");
    const picojson::value* fill = findNode(done, [](const picojson::value& n) {
        return n.get("tag").is<double>() && n.get("tag").get<double>() == 11;  // the bar's fill
    });
    ASSERT_NE(fill, nullptr);
    // The fill's width stands for the progress, so a download stuck halfway would show here as
    // about 120.
    EXPECT_EQ(fill->get("size").get(0).get<double>(), 240);  // the whole track
    // The store answers 2.0.0; the device bridge reports 1.0.0.
    EXPECT_EQ(status(run.json("showcase_update.json")), "A newer version is in the store");
}

TEST(ShowcaseScenario, QuestionsAnswerThroughTheJavaLayerAndTheHost) {
    kirotest::RunResult run = runShowcase("showcase_services.txt", 11.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const kirotest::TraceEvent* dialog = run.first("dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text("title"), "Showcase");
    EXPECT_EQ(dialog->text("message"), "Do you like the showcase?");
    EXPECT_EQ(status(run.json("showcase_dialog.json")), "Dialog: Yes");

    const std::vector<kirotest::TraceEvent> forms = run.events("form");
    // The count is asserted before forms[0] and forms[1] are read, since indexing past the end of
    // a vector is undefined.
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].text("kind"), "text");
    EXPECT_EQ(status(run.json("showcase_form.json")), "Hello, Kiro");
    EXPECT_EQ(forms[1].text("kind"), "date");
    EXPECT_EQ(forms[1].number("id"), 2);
    EXPECT_EQ(status(run.json("showcase_date.json")), "Birthday: 2021-05-06");

    // Two requests wait; each reply completes the oldest still waiting.
    EXPECT_EQ(status(run.json("showcase_host_waiting.json")),
              "Request 2 waits for the host app's reply (2 waiting)");
    // The status names the request along with the reply, so replies handed out in the wrong order
    // would fail both this check and the next.
    EXPECT_EQ(status(run.json("showcase_host_first.json")), "The host app replied 7 to request 1");
    EXPECT_EQ(status(run.json("showcase_host_second.json")), "The host app replied 9 to request 2");
}

TEST(ShowcaseScenario, TheViewsOpenAndCloseAndThePickedImageShows) {
    kirotest::RunResult run = runShowcase("showcase_views.txt", 7.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<kirotest::TraceEvent> views = run.events("view");
    // Exactly four views, in the order the script opens them; a view opened twice would shift the
    // indexes below and fails here first.
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0].text("kind"), "browser");
    EXPECT_EQ(views[0].text("arg"), "https://example.com/showcase");
    EXPECT_EQ(views[1].text("kind"), "movie");
    EXPECT_EQ(kirotest::fileOf(views[1].text("arg")), "kiro_ma_batsu.mp3");
    EXPECT_EQ(views[2].text("kind"), "mail");
    EXPECT_NE(views[2].text("arg").find("mailto:hello@example.com"), std::string::npos);
    EXPECT_EQ(views[3].text("kind"), "media");
    EXPECT_EQ(status(run.json("showcase_browser.json")), "The web view was closed");
    EXPECT_EQ(status(run.json("showcase_movie.json")), "The movie view was closed");
    EXPECT_EQ(status(run.json("showcase_mail.json")), "The mail composer was closed");

    // The picked screenshot (640 x 960 pixels) is the framework's copy in the download
    // cache, shown scaled to the 96-point picture box.
    picojson::value picked = run.json("showcase_picked.json");
    // rfind with position 0 tests for a prefix. What follows "Picked " is left open.
    EXPECT_EQ(status(picked).rfind("Picked ", 0), 0u) << status(picked);
    const picojson::value* image = picture(picked);
    ASSERT_NE(image, nullptr);
    const std::string texture = image->get("texture").to_str();
    EXPECT_NE(texture.find("/downloadcache/"), std::string::npos) << texture;
    EXPECT_EQ(texture.substr(texture.size() - 4), ".png");
    // 960 pixels at content scale 2 are 480 points.
    EXPECT_EQ(image->get("size").get(1).get<double>(), 480);
    // The height is the longer side and decides the scale: 96 / 480 = 0.2. That has no exact
    // binary form, so the comparison allows a few units in the last place.
    EXPECT_DOUBLE_EQ(image->get("scaleY").get<double>(), 96.0 / 480);
}

// The colour of pixel (x, y) of a PNG (row 0 at the top), or transparent black.
stage::Color4B pixelOf(const std::filesystem::path& png, int x, int y) {
    stage::Image image;
    if (!image.initWithFile(png.string()) || x >= image.getWidth() || y >= image.getHeight())
        return stage::Color4B(0, 0, 0, 0);
    return image.getPixel(x, y);
}

// Alpha is ignored. A channel may be off by up to 3 either way: for an expected 66, 63 to 69 pass
// and 70 fails.
bool near(const stage::Color4B& actual, const stage::Color4B& expected) {
    auto close = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
    return close(actual.r, expected.r) && close(actual.g, expected.g) &&
           close(actual.b, expected.b);
}

// The script is given inline here. The shot comes 0.8 seconds after the tap, and 0.2 seconds
// before the run ends.
TEST(ShowcaseScenario, TheButtonsAreRoundedPanelsAndTheChosenTabStandsOut) {
    // A 640 x 960 shot: two pixels a point, row 0 at the top.
    kirotest::RunResult run =
        kirotest::ScenarioRunner()
            .argument("--app")
            .argument("showcase")
            .seconds(4)
            .script("1.5 wait-network\n3.0 tap 303 442\n3.8 shot buttons.png\n")
            .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Takes points with y counted from the bottom and turns them into pixels with rows counted
    // from the top: (300, 400) becomes column 600, row (480 - 400) * 2 = 160.
    const auto at = [&run](float x, float y) {
        return pixelOf(run.path("buttons.png"), static_cast<int>(x * 2),
                       static_cast<int>((480 - y) * 2));
    };
    const stage::Color4B background(40, 48, 72, 255), panel(66, 88, 140, 255),
        chosen(230, 180, 70, 255);
    // The corner and the gap expect the background: a square-cornered panel would show its own
    // colour at the first, and touching buttons at the second.
    struct Probe {
        const char* what;
        float x, y;
        stage::Color4B expected;
    } probes[] = {
        {"the first button's panel, right of its text", 300, 400, panel},
        {"the first button's top left corner, cut round", 11, 408, background},
        {"between the first two buttons", 300, 369, background},
        {"the chosen tab (Ask)", 54, 436, chosen},
        {"a tab not chosen (Views)", 118, 436, panel},
    };
    for (const Probe& probe : probes) {
        // The colour is kept for the message, where the casts make the channels print as numbers;
        // an unsigned char would be written as a character.
        const stage::Color4B c = at(probe.x, probe.y);
        EXPECT_TRUE(near(c, probe.expected))
            << probe.what << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b);
    }
}

TEST(ShowcaseScenario, TheGameStartsWithAppKiroAsWithoutTheOption) {
    for (bool given : {true, false}) {
        // A new runner for each round, so the arguments of the first do not carry over into the
        // second.
        kirotest::ScenarioRunner runner;
        if (given) runner.argument("--app").argument("kiro");
        kirotest::RunResult run = runner.seconds(0.5).run();
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const std::vector<kirotest::TraceEvent> scenes = run.events("scene");
        // Half a second is short enough that just the first scene has entered, and the size check
        // also guards the index below.
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0].text("layer"), "SplashLayer");
    }
}

}  // namespace
