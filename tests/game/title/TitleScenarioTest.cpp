// The title screen in the real app: `kiro run --headless` with the scripts of
// tests/scenarios/title_*.txt, checked on the trace and the scene dumps.
#include <gtest/gtest.h>

#include "scenarios/ScenarioChecks.h"

namespace {

using namespace kirotest;

const double kTitleEntry = 4.7;

TEST(TitleScenario, EntrySequenceFromLaunch) {
    RunResult run = runScenario("title_launch.txt", 9);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.badTraceLine, "");
    expectTimes(sceneTimes(run, "KiroTitleCreditLayer"), {kTitleEntry});
    expectTimes(effectTimes(run, "kiro_tc_jingle.mp3"), {kTitleEntry});
    expectTimes(effectTimes(run, "kiro_tc_titlecall.mp3"), {kTitleEntry + 1.8});
    EXPECT_TRUE(run.events("music").empty()) << "the title has no music";

    // At 5.0 s the menus are hidden and the dots wait; at 8.5 s everything is up.
    picojson::value early = sceneLayer(run, "title_launch_entry.json", "KiroTitleCreditLayer");
    std::vector<picojson::value> menus = childrenOf(early, "Menu");
    ASSERT_EQ(menus.size(), 2u);
    for (const picojson::value& menu : menus) {
        EXPECT_FALSE(visible(menu));
        EXPECT_EQ(num(menu, "opacity"), 0);
    }
    int hiddenDots = 0;
    for (const picojson::value& sprite : childrenOf(early, "Sprite"))
        if (num(sprite, "z") == 5 && !visible(sprite)) ++hiddenDots;
    EXPECT_EQ(hiddenDots, 7);

    picojson::value ready = sceneLayer(run, "title_launch_ready.json", "KiroTitleCreditLayer");
    menus = childrenOf(ready, "Menu");
    ASSERT_EQ(menus.size(), 2u);
    for (const picojson::value& menu : menus) {
        EXPECT_TRUE(visible(menu));
        EXPECT_EQ(num(menu, "opacity"), 255);
    }
    // The start menu holds the three level buttons.
    EXPECT_EQ(childrenOf(menus[1], "MenuItemSprite").size(), 3u);
    // Logo and character have landed.
    std::vector<double> landed;
    for (const picojson::value& sprite : childrenOf(ready, "Sprite"))
        if (num(sprite, "z") == 1 ||
            (num(sprite, "z") == 2 && num(sprite, "x") == 160 && num(sprite, "y") > 100))
            landed.push_back(num(sprite, "y"));
    EXPECT_EQ(landed, (std::vector<double>{363, 203}));
}

TEST(TitleScenario, BannerOpensThePartnerPageHalfASecondAfterTheTap) {
    RunResult run = ScenarioRunner()
                        .seconds(10)
                        .scriptFile(scenarioScript("title_banner.txt"))
                        .environment("KIRO_PARTNER_HOST", "https://partner.test.example")
                        .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // One click: the second tap came inside the half second.
    std::vector<double> clicks = effectTimes(run, "kiro_buttonclick.mp3");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0], 8.5 + kScenarioFrame, kScenarioSlack);
    std::vector<TraceEvent> urls = run.events("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NEAR(urls[0].t, clicks[0] + 0.5, kScenarioSlack);
    EXPECT_EQ(urls[0].text("url"),
              "https://partner.test.example/adptg_count/r?adptg_aid=2452&adptg_mid=38&adptg_lid=1");
    // The title stays; no scene change follows.
    EXPECT_EQ(sceneTimes(run, "KiroTitleCreditLayer").size(), 1u);
    EXPECT_EQ(run.events("scene").size(), 2u);
}

TEST(TitleScenario, BackgroundPreloadsTheSilentFileAndHoldsTheTitleClock) {
    RunResult run = runScenario("title_background.txt", 12.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<TraceEvent> lifecycle = run.events("lifecycle");
    std::vector<std::string> ops;
    for (const TraceEvent& e : lifecycle) ops.push_back(e.text("op"));
    EXPECT_EQ(ops, (std::vector<std::string>{"surface", "background", "foreground"}));

    // No music plays on the title: going away preloads the silent file, coming back resumes.
    std::vector<TraceEvent> preloads = musicOps(run, "preload");
    ASSERT_EQ(preloads.size(), 1u);
    EXPECT_EQ(preloads[0].text("path"), "sounds/vok_none.mp3");
    EXPECT_NEAR(preloads[0].t, 6.0, kScenarioSlack);
    EXPECT_TRUE(musicOps(run, "pause").empty());
    std::vector<TraceEvent> resumes = musicOps(run, "resume");
    ASSERT_EQ(resumes.size(), 1u);
    EXPECT_NEAR(resumes[0].t, 8.0, kScenarioSlack);

    // The title call was due at 6.5 s; the two seconds away do not count.
    expectTimes(effectTimes(run, "kiro_tc_titlecall.mp3"), {kTitleEntry + 1.8 + 2.0});
    picojson::value after = sceneLayer(run, "title_background_after.json", "KiroTitleCreditLayer");
    for (const picojson::value& menu : childrenOf(after, "Menu")) EXPECT_TRUE(visible(menu));
}

}  // namespace
