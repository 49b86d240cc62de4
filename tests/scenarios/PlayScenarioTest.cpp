#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenarios/ScenarioChecks.h"

// The play flows through the real app: `kiro run --headless` with the scripts of
// tests/scenarios/play_*.txt, checked on the trace and the scene dumps. The trace
// stamps an event with the runner's clock at the start of the frame in which it
// happens, so a step d seconds after an event shows up to a frame early.

namespace {

using namespace kirotest;

std::vector<std::string> numberVoices(unsigned n) {
    std::vector<std::string> out;
    for (unsigned k = 1; k <= n; ++k) {
        char file[32];
        std::snprintf(file, sizeof file, "kiro_ma_dot%02u.mp3", k);
        out.push_back(file);
    }
    return out;
}

// Dumps: the play layer is the scene's first child.
const picojson::value* playLayer(const picojson::value& dump) {
    return layerOf(dump, "KiroMainLayer");
}
// The layer's menus: the result menu holds four buttons, the pause menu one.
const picojson::value* menuWith(const picojson::value& layer, size_t items,
                                std::vector<picojson::value>& keep) {
    keep = childrenOf(layer, "Menu");
    for (const auto& menu : keep) {
        if (menu.get("children").get<picojson::array>().size() == items) return &menu;
    }
    return nullptr;
}

class PlayScenarioTest : public testing::Test {
  protected:
    // The one play scene entry of a run, or fails.
    static double playEntry(const RunResult& run) {
        std::vector<double> entries = sceneTimes(run, "KiroMainLayer");
        EXPECT_FALSE(entries.empty());
        return entries.empty() ? 0 : entries.front();
    }
};

}  // namespace

TEST_F(PlayScenarioTest, EntrySequenceLetsNoTapCountBeforeFiveAndAHalfSeconds) {
    RunResult run = runScenario("play_entry.txt", 17.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const double t0 = playEntry(run);
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_boundstart")),
                {t0 + 1.0, t0 + 1.5, t0 + 3.5, t0 + 4.0});
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_start")), {t0 + 3.0});
    std::vector<TraceEvent> plays = musicOps(run, "play");
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(fileOf(plays.back().text("path")), "kiro_ma_theme.mp3");
    EXPECT_FALSE(plays.back().flag("loop"));
    EXPECT_NEAR(plays.back().t, t0 + 5.5, kScenarioSlack);
    EXPECT_DOUBLE_EQ(musicOps(run, "volume").back().number("value"), 0.5);

    // Taps at 12.0, 14.0 and 16.3 s did nothing; the one at 16.7 s speaks dot 1.
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_dot")), {16.7});
    EXPECT_EQ(effectFiles(run, "kiro_ma_dot"), (std::vector<std::string>{"kiro_ma_dot01.mp3"}));
    EXPECT_TRUE(
        effectsStarting(run, "kiro_buttonclick", t0).empty());  // the pause button was still hidden

    std::vector<picojson::value> menus;
    const picojson::value beforeDump = run.json("play_entry_before.json");
    const picojson::value* before = playLayer(beforeDump);
    ASSERT_NE(before, nullptr);
    const picojson::value* pauseMenu = menuWith(*before, 1, menus);
    ASSERT_NE(pauseMenu, nullptr);
    EXPECT_FALSE(visible(*pauseMenu));
    EXPECT_TRUE(childrenOf(*before, "KiroPauseLayer").empty());
    const picojson::value afterDump = run.json("play_entry_after.json");
    const picojson::value* after = playLayer(afterDump);
    ASSERT_NE(after, nullptr);
    pauseMenu = menuWith(*after, 1, menus);
    ASSERT_NE(pauseMenu, nullptr);
    EXPECT_TRUE(visible(*pauseMenu));
}

TEST_F(PlayScenarioTest, TenAndTwentyDotPicturesSpeakEveryNumberInOrder) {
    struct Case {
        const char* script;
        const char* dump;
        unsigned dots;
        double lastTap;
    };
    for (Case c :
         {Case{"play_connect10.txt", "play_connect10_complete.json", 10, 17.0 + 9 * 0.9},
          Case{"play_connect20.txt", "play_connect20_complete.json", 20, 17.0 + 19 * 0.9}}) {
        SCOPED_TRACE(c.script);
        RunResult run = runScenario(c.script, c.lastTap + 1.5);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        playEntry(run);
        EXPECT_EQ(effectFiles(run, "kiro_ma_dot"), numberVoices(c.dots));
        EXPECT_EQ(effectsStarting(run, "kiro_ma_zoomline").size(), c.dots - 1);
        EXPECT_EQ(effectsStarting(run, "kiro_ma_zoomdot").size(), c.dots);
        EXPECT_TRUE(effectsStarting(run, "kiro_ma_batsu").empty());
        // Each voice is heard the moment its dot is tapped.
        std::vector<double> expected;
        for (unsigned i = 0; i < c.dots; ++i) expected.push_back(17.0 + 0.9 * i);
        expectTimes(timesOf(effectsStarting(run, "kiro_ma_dot")), expected);
        expectTimes(timesOf(effectsStarting(run, "kiro_ma_showimage")), {c.lastTap + 0.8});

        const picojson::value layerDump = run.json(c.dump);
        const picojson::value* layer = playLayer(layerDump);
        ASSERT_NE(layer, nullptr);
        std::vector<picojson::value> dots = childrenOf(*layer, "KiroDot");
        ASSERT_EQ(dots.size(), c.dots);
        for (size_t i = 0; i < dots.size(); ++i) EXPECT_EQ(visible(dots[i]), i == 0) << "dot " << i;
        for (const auto& line : childrenOf(*layer, "KiroLine")) EXPECT_FALSE(visible(line));
        ASSERT_EQ(childrenOf(*layer, "KiroLine").size(), c.dots - 1);
    }
}

TEST_F(PlayScenarioTest, WrongTapFlashesAndTapLockIgnoresRepeats) {
    RunResult run = runScenario("play_wrong_and_lock.txt", 20.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    playEntry(run);
    // Dot 3 tapped while dot 2 was next: one "batsu"; the repeats under the lock are silent.
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_batsu")), {17.5});
    EXPECT_EQ(
        effectFiles(run, "kiro_ma_dot"),
        (std::vector<std::string>{"kiro_ma_dot01.mp3", "kiro_ma_dot02.mp3", "kiro_ma_dot03.mp3"}));
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_dot")), {17.0, 18.0, 18.9});

    const picojson::value flashDump = run.json("play_wrong_flash.json");
    const picojson::value* flash = playLayer(flashDump);
    const picojson::value afterDump = run.json("play_wrong_after.json");
    const picojson::value* after = playLayer(afterDump);
    ASSERT_NE(flash, nullptr);
    ASSERT_NE(after, nullptr);
    std::vector<picojson::value> dotsFlash = childrenOf(*flash, "KiroDot");
    std::vector<picojson::value> dotsAfter = childrenOf(*after, "KiroDot");
    ASSERT_EQ(dotsFlash.size(), 10u);
    EXPECT_EQ(num(dotsFlash[2], "opacity"), 255);
    EXPECT_GT(num(dotsFlash[2], "scaleX"), 1.0);
    // Within 0.26 s it is gone again, at its own size, and dot 2 is still to come.
    EXPECT_EQ(num(dotsAfter[2], "opacity"), 0);
    EXPECT_DOUBLE_EQ(num(dotsAfter[2], "scaleX"), 1.0);
    EXPECT_EQ(num(dotsAfter[1], "opacity"), 0);
}

TEST_F(PlayScenarioTest, CompletionTimingsThenRetryOpensTheSamePicture) {
    const double last = 17.0 + 9 * 0.9;
    RunResult run = runScenario("play_complete_retry.txt", last + 11.0);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    playEntry(run);
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_dot10")), {last});
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_showimage")), {last + 0.8});
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_fallfinishlabel")), {last + 3.8});
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_boundfinishlabel")), {last + 5.3});
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_yokudekimashita")), {last + 6.3});
    // The theme stops 3.8 s after the last tap, with the volume back at 1.0.
    std::vector<TraceEvent> stops = musicOps(run, "stop");
    ASSERT_GE(stops.size(), 2u);
    double themeStop = 0;
    for (const TraceEvent& s : stops) {
        if (s.t > last) {
            themeStop = s.t;
            break;
        }
    }
    EXPECT_NEAR(themeStop, last + 3.8, kScenarioSlack);

    // Result buttons: hidden at 8.2 s, shown at 8.4 s, under a half-white veil.
    std::vector<picojson::value> menus;
    const picojson::value beforeDump = run.json("play_result_before.json");
    const picojson::value* before = playLayer(beforeDump);
    const picojson::value afterDump = run.json("play_result_after.json");
    const picojson::value* after = playLayer(afterDump);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    const picojson::value* result = menuWith(*before, 4, menus);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(visible(*result));
    result = menuWith(*after, 4, menus);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(visible(*result));
    bool veil = false;
    for (const auto& sprite : childrenOf(*after, "Sprite")) {
        if (num(sprite, "z") == 5) {
            veil = true;
            EXPECT_EQ(num(sprite, "opacity"), 128);
        }
    }
    EXPECT_TRUE(veil);

    // Retry at last + 9.0 (one click; the title tap right after is locked out), and
    // 0.5 s later the same picture enters again and bounces its banner anew.
    std::vector<TraceEvent> clicks = effectsStarting(run, "kiro_buttonclick", last);
    ASSERT_EQ(clicks.size(), 1u);
    std::vector<double> entries = sceneTimes(run, "KiroMainLayer");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NEAR(entries[1], clicks[0].t + 0.5, kScenarioSlack);
    EXPECT_TRUE(sceneTimes(run, "KiroTitleCreditLayer").size() == 1u);  // only the launch's
    std::vector<double> bounds = timesOf(effectsStarting(run, "kiro_ma_boundstart"));
    ASSERT_EQ(bounds.size(), 5u);  // four in the first entry, the first of the second
    EXPECT_NEAR(bounds[4], entries[1] + 1.0, kScenarioSlack);
}

TEST_F(PlayScenarioTest, TitleButtonReturnsToTheNormalTitle) {
    const double last = 17.0 + 9 * 0.9;
    RunResult run = runScenario("play_complete_title.txt", last + 10.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<TraceEvent> clicks = effectsStarting(run, "kiro_buttonclick");
    ASSERT_GE(clicks.size(), 1u);
    const double tap = clicks.back().t;
    EXPECT_NEAR(tap, last + 9.0, 2 * kScenarioFrame);
    std::vector<double> titles = sceneTimes(run, "KiroTitleCreditLayer");
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NEAR(titles[1], tap + 0.5, kScenarioSlack);
    EXPECT_EQ(sceneTimes(run, "KiroMainLayer").size(), 1u);  // the retry tap was locked out
}

TEST_F(PlayScenarioTest, BannerOpensThePartnerPageHalfASecondAfterTheTap) {
    const double last = 17.0 + 9 * 0.9;
    RunResult run = runScenario("play_banner.txt", last + 11.0);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<TraceEvent> urls = run.events("url");
    std::vector<TraceEvent> clicks = effectsStarting(run, "kiro_buttonclick", last);
    // Three taps: the second falls in the first one's half second and does nothing.
    ASSERT_EQ(clicks.size(), 2u);
    ASSERT_EQ(urls.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(urls[i].t, clicks[i].t + 0.5, kScenarioSlack);
        EXPECT_EQ(
            urls[i].text("url"),
            "https://partner.example.com/adptg_count/r?adptg_aid=2452&adptg_mid=38&adptg_lid=2");
    }
    EXPECT_NEAR(clicks[0].t, last + 9.0, 2 * kScenarioFrame);
    EXPECT_NEAR(clicks[1].t, last + 10.0, 2 * kScenarioFrame);
    EXPECT_EQ(sceneTimes(run, "KiroMainLayer").size(), 1u);
}

TEST_F(PlayScenarioTest, PauseWithNoGoesOnAndWithYesReturnsToTheMenu) {
    RunResult run = runScenario("play_pause.txt", 22.0);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const double t0 = playEntry(run);
    // Clicks: pause (the second tap hit the dialog's blocker), No, pause, Yes.
    expectTimes(timesOf(effectsStarting(run, "kiro_buttonclick", t0)),
                {17.5 + kScenarioFrame, 18.5 + kScenarioFrame, 20.0 + kScenarioFrame,
                 20.5 + kScenarioFrame});
    const picojson::value openDump = run.json("play_pause_open.json");
    const picojson::value* open = playLayer(openDump);
    ASSERT_NE(open, nullptr);
    std::vector<picojson::value> dialogs = childrenOf(*open, "KiroPauseLayer");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(num(dialogs[0], "z"), 10000);
    // The dot tapped under the dialog did not count; after No it does.
    EXPECT_EQ(effectFiles(run, "kiro_ma_dot"),
              (std::vector<std::string>{"kiro_ma_dot01.mp3", "kiro_ma_dot02.mp3"}));
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_dot")), {17.0, 18.8});
    const picojson::value noDump = run.json("play_pause_no.json");
    const picojson::value* no = playLayer(noDump);
    ASSERT_NE(no, nullptr);
    EXPECT_TRUE(childrenOf(*no, "KiroPauseLayer").empty());

    // Yes: the theme stops at once and the level menu enters 0.5 s later.
    std::vector<TraceEvent> stops = musicOps(run, "stop");
    ASSERT_FALSE(stops.empty());
    std::vector<double> afterYes;
    for (const TraceEvent& s : stops) {
        if (s.t > 20.0) afterYes.push_back(s.t);
    }
    expectTimes(afterYes, {20.5 + kScenarioFrame});
    std::vector<double> menus = sceneTimes(run, "KiroMenuLayer");
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_NEAR(menus[1], 20.5 + kScenarioFrame + 0.5, kScenarioSlack);
}

TEST_F(PlayScenarioTest, BackgroundPausesThePlayAndTheThemeUntilForeground) {
    RunResult run = runScenario("play_background.txt", 23.0);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    playEntry(run);
    std::vector<TraceEvent> pauses = musicOps(run, "pause");
    std::vector<TraceEvent> resumes = musicOps(run, "resume");
    expectTimes(timesOf(pauses), {18.0});
    expectTimes(timesOf(resumes), {21.0});
    EXPECT_TRUE(musicOps(run, "preload").size() >= 1u);
    for (const TraceEvent& p : musicOps(run, "preload"))
        EXPECT_NE(fileOf(p.text("path")), "vok_none.mp3");
    // Dot 2 was tapped 0.1 s before leaving: its pop comes 0.4 s after coming back.
    std::vector<double> pops = timesOf(effectsStarting(run, "kiro_ma_zoomdot"));
    ASSERT_EQ(pops.size(), 3u);
    EXPECT_NEAR(pops[1], 21.0 + 0.4, kScenarioSlack);
    EXPECT_EQ(effectFiles(run, "kiro_ma_dot").back(), "kiro_ma_dot03.mp3");
    // Its 0.8 s lock ran on after coming back too: dot 3 counts from 21.7 s.
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_dot03")), {22.0});
}

TEST_F(PlayScenarioTest, NewSurfaceMidGameDoesNotRestartIt) {
    RunResult run = runScenario("play_surface_lost.txt", 21.0);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    int surfaces = 0;
    for (const TraceEvent& e : run.events("lifecycle")) surfaces += e.text("op") == "surface";
    EXPECT_EQ(surfaces, 2);
    EXPECT_EQ(sceneTimes(run, "KiroMainLayer").size(), 1u);
    EXPECT_EQ(sceneTimes(run, "SplashLayer").size(), 1u);
    EXPECT_EQ(effectFiles(run, "kiro_ma_dot"), numberVoices(4));
    expectTimes(timesOf(effectsStarting(run, "kiro_ma_dot04")), {20.0});
    const picojson::value layerDump = run.json("play_surface_after.json");
    const picojson::value* layer = playLayer(layerDump);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(childrenOf(*layer, "KiroDot").size(), 10u);
    EXPECT_TRUE(std::filesystem::exists(run.path("play_surface_after.png")));
}

// The system back (Escape on the desktop) does what the pause button does while it shows,
// answers No while the dialog is open, and does nothing on the title or during the banner.
TEST_F(PlayScenarioTest, BackOpensThePauseDialogWhileThePauseButtonShowsAndClosesIt) {
    RunResult run = runScenario("play_back.txt", 19.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const double t0 = playEntry(run);
    // Title and banner: no click, still one title and one menu entry.
    EXPECT_EQ(sceneTimes(run, "KiroMenuLayer").size(), 1u);
    const picojson::value entryDump = run.json("play_back_entry.json");
    const picojson::value* entry = playLayer(entryDump);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(childrenOf(*entry, "KiroPauseLayer").empty());
    // In play: the pause click, then No's click.
    expectTimes(timesOf(effectsStarting(run, "kiro_buttonclick", t0)), {17.0, 17.8});
    const picojson::value openDump = run.json("play_back_open.json");
    const picojson::value* open = playLayer(openDump);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(childrenOf(*open, "KiroPauseLayer").size(), 1u);
    const picojson::value closedDump = run.json("play_back_closed.json");
    const picojson::value* closed = playLayer(closedDump);
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(childrenOf(*closed, "KiroPauseLayer").empty());
    // Play went on: the first dot counts.
    EXPECT_EQ(effectFiles(run, "kiro_ma_dot"), (std::vector<std::string>{"kiro_ma_dot01.mp3"}));
}
