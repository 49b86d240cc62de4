// The level menu in the real app: `kiro run --headless` with the scripts of
// tests/scenarios/menu_*.txt, checked on the trace and the scene dumps.
#include <gtest/gtest.h>

#include "scenarios/ScenarioChecks.h"

namespace {

using namespace kirotest;

// A tap is down in one frame and up in the next; buttons fire on the way up.
double fired(double tapTime) {
    return tapTime + kScenarioFrame;
}

// Positions of the pages, visibility of their titles and of the page buttons, in a dump.
struct MenuState {
    std::vector<std::pair<double, double>> pages;
    std::vector<bool> titles;
    bool prev = false, next = false, anotherLevel = false;
};

MenuState menuState(const RunResult& run, const std::string& dump) {
    MenuState state;
    picojson::value layer = sceneLayer(run, dump, "KiroMenuLayer");
    if (!layer.is<picojson::object>()) return state;
    for (const picojson::value& page : childrenOf(layer, "KiroMenuCategoryLayer"))
        state.pages.emplace_back(num(page, "x"), num(page, "y"));
    for (const picojson::value& sprite : childrenOf(layer, "Sprite"))
        if (num(sprite, "z") == 3) state.titles.push_back(visible(sprite));
    std::vector<picojson::value> menus = childrenOf(layer, "Menu");
    if (menus.size() == 1) {
        std::vector<picojson::value> buttons = childrenOf(menus[0], "MenuItemSprite");
        if (buttons.size() == 3) {
            state.prev = visible(buttons[0]);
            state.next = visible(buttons[1]);
            state.anotherLevel = visible(buttons[2]);
        }
    }
    return state;
}

using Pages = std::vector<std::pair<double, double>>;

TEST(MenuScenario, ALevelOpensItsMenuWithTheThemeLooping) {
    RunResult run = runScenario("menu_level.txt", 10.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Lv2: the click, then 0.8 s later the menu of level 1 through a fade.
    expectTimes(effectTimes(run, "kiro_buttonclick.mp3"), {fired(8.5)});
    expectTimes(sceneTimes(run, "KiroMenuLayer"), {fired(8.5) + 0.8});

    std::vector<TraceEvent> plays = musicOps(run, "play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].text("path"), "Kiro/sounds/kiro_mn_theme.mp3");
    EXPECT_TRUE(plays[0].flag("loop"));
    std::vector<TraceEvent> preloads = musicOps(run, "preload");
    ASSERT_EQ(preloads.size(), 1u);
    EXPECT_EQ(preloads[0].text("path"), "Kiro/sounds/kiro_mn_theme.mp3");
    EXPECT_LE(preloads[0].t, plays[0].t);
    std::vector<TraceEvent> volumes = musicOps(run, "volume");
    ASSERT_FALSE(volumes.empty());
    EXPECT_DOUBLE_EQ(volumes.back().number("value"), 0.5);

    MenuState menu = menuState(run, "menu_level_open.json");
    EXPECT_EQ(menu.pages, (Pages{{0, 0}, {320, 0}, {320, 0}}));
    EXPECT_EQ(menu.titles, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(menu.prev);
    EXPECT_TRUE(menu.next);
    EXPECT_TRUE(menu.anotherLevel);
    // Level 1's pages are categories 4, 5, 6: five thumbnails each, cut from the lv2 sheet.
    picojson::value layer = sceneLayer(run, "menu_level_open.json", "KiroMenuLayer");
    for (const picojson::value& page : childrenOf(layer, "KiroMenuCategoryLayer"))
        EXPECT_EQ(childrenOf(page, "KiroMenuItem").size(), 5u);
}

TEST(MenuScenario, PageSlidesAndFlicks) {
    RunResult run = runScenario("menu_pages.txt", 14.5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Lv1, next, next, previous; the second next at 10.2 s came inside the 0.7 s lock.
    expectTimes(effectTimes(run, "kiro_buttonclick.mp3"),
                {fired(8.5), fired(10.0), fired(11.0), fired(13.2)});

    MenuState one = menuState(run, "menu_pages_1.json");
    EXPECT_EQ(one.pages, (Pages{{-320, 0}, {0, 0}, {320, 0}}));
    EXPECT_EQ(one.titles, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(one.prev);
    EXPECT_TRUE(one.next);

    MenuState last = menuState(run, "menu_pages_2.json");
    EXPECT_EQ(last.pages, (Pages{{-320, 0}, {-320, 0}, {0, 0}}));
    EXPECT_EQ(last.titles, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(last.prev);
    EXPECT_FALSE(last.next);

    // Five thumbnails scroll one row: the second flick finds the bottom.
    MenuState scrolled = menuState(run, "menu_pages_scrolled.json");
    EXPECT_EQ(scrolled.pages, (Pages{{-320, 0}, {-320, 0}, {0, 185}}));

    // Previous: page 1 back on screen, the scrolled page waits at its top.
    MenuState back = menuState(run, "menu_pages_back.json");
    EXPECT_EQ(back.pages, (Pages{{-320, 0}, {0, 0}, {320, 0}}));
    EXPECT_EQ(back.titles, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(back.prev);
    EXPECT_TRUE(back.next);
    // Sliding makes no scene change.
    EXPECT_EQ(sceneTimes(run, "KiroMenuLayer").size(), 1u);
}

TEST(MenuScenario, AThumbnailOpensItsPicture) {
    RunResult run = runScenario("menu_thumbnail.txt", 12);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const double tap = fired(10.0);
    expectTimes(effectTimes(run, "kiro_buttonclick.mp3"), {fired(8.5), tap});
    // The theme stops at the tap, at full volume again.
    std::vector<TraceEvent> stops = musicOps(run, "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0].t, tap, kScenarioSlack);
    bool fullVolume = false;
    for (const TraceEvent& e : musicOps(run, "volume"))
        if (e.t >= stops[0].t) fullVolume = e.number("value") == 1.0;
    EXPECT_TRUE(fullVolume);
    // The play scene enters 0.5 s after the tap, with item 33's picture.
    expectTimes(sceneTimes(run, "KiroMainLayer"), {tap + 0.5});
    picojson::value play = sceneLayer(run, "menu_thumbnail_play.json", "KiroMainLayer");
    EXPECT_TRUE(showsTexture(play, "kiro_34_1.png")) << "item 33's outline";
}

}  // namespace
