// The framework showcase (`kiro run --headless --app showcase`) driven by scripts: the news
// banner of its local server, and the screen under it once closed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "scenarios/ScenarioChecks.h"

namespace {

using kirotest::findNode;
using kirotest::hasClass;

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
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.badTraceLine, "");
    ASSERT_NE(run.first("scene", "layer", "ShowcaseLayer"), nullptr);
    EXPECT_EQ(run.first("scene", "layer", "SplashLayer"), nullptr) << "the game did not start";

    picojson::value shown = run.json("showcase_news.json");
    const picojson::value* news =
        findNode(shown, [](const picojson::value& n) { return hasClass(n, "OrvelLayer"); });
    ASSERT_NE(news, nullptr);
    // The banner: a sprite of the downloaded file, centred, 300 x 460 points.
    const picojson::value* banner = findNode(*news, [](const picojson::value& n) {
        return hasClass(n, "Sprite") && n.get("texture").is<std::string>() &&
               n.get("texture").get<std::string>().find("/downloadcache/") != std::string::npos;
    });
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->get("x").get<double>(), 160);
    EXPECT_EQ(banner->get("y").get<double>(), 240);
    EXPECT_EQ(banner->get("size").get(0).get<double>(), 300);
    EXPECT_EQ(banner->get("size").get(1).get<double>(), 460);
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
    ASSERT_TRUE(closed.is<picojson::object>());
    EXPECT_EQ(findNode(closed, [](const picojson::value& n) { return hasClass(n, "OrvelLayer"); }),
              nullptr);
    EXPECT_NE(
        findNode(closed, [](const picojson::value& n) { return hasClass(n, "ShowcaseLayer"); }),
        nullptr);
}

// The status line's text in a dump of the showcase.
std::string status(const picojson::value& tree) {
    const picojson::value* line = findNode(tree, [](const picojson::value& n) {
        return hasClass(n, "LabelTTF") && n.get("tag").is<double>() &&
               n.get("tag").get<double>() == 10;  // ShowcaseLayer::kTagStatus
    });
    return line ? line->get("text").to_str() : std::string("(no status line)");
}

TEST(ShowcaseScenario, AZipIsPackedAndUnpackedOnTheLoadersWorker) {
    kirotest::RunResult run = runShowcase("showcase_zip.txt", 4.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(status(run.json("showcase_zip.json")), "Unpacked: hello.xml notes.plist");
}

TEST(ShowcaseScenario, ADownloadRunsToCompletionThenTheUpdateCheckFindsANewerVersion) {
    kirotest::RunResult run = runShowcase("showcase_download.txt", 7);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    picojson::value done = run.json("showcase_download.json");
    EXPECT_EQ(status(done), "Downloaded 1048576 bytes");
    const picojson::value* fill = findNode(done, [](const picojson::value& n) {
        return n.get("tag").is<double>() && n.get("tag").get<double>() == 11;  // the bar's fill
    });
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->get("size").get(0).get<double>(), 240);  // the whole track
    // The store answers 2.0.0; the device bridge reports 1.0.0.
    EXPECT_EQ(status(run.json("showcase_update.json")), "A newer version is in the store");
}

TEST(ShowcaseScenario, DialogAndFormAnswerThroughTheJavaLayer) {
    kirotest::RunResult run = runShowcase("showcase_services.txt", 7);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const kirotest::TraceEvent* dialog = run.first("dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text("title"), "Showcase");
    EXPECT_EQ(dialog->text("message"), "Do you like the showcase?");
    EXPECT_EQ(status(run.json("showcase_dialog.json")), "Dialog: Yes");

    const kirotest::TraceEvent* form = run.first("form");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text("kind"), "text");
    EXPECT_EQ(status(run.json("showcase_form.json")), "Hello, Kiro");
}

TEST(ShowcaseScenario, TheGameStartsWithAppKiroAsWithoutTheOption) {
    for (bool given : {true, false}) {
        kirotest::ScenarioRunner runner;
        if (given) runner.argument("--app").argument("kiro");
        kirotest::RunResult run = runner.seconds(0.5).run();
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const std::vector<kirotest::TraceEvent> scenes = run.events("scene");
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0].text("layer"), "SplashLayer");
    }
}

}  // namespace
