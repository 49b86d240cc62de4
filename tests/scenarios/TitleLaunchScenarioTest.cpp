// The launch of the game to its title screen, run through the headless runner: an example
// of a scenario test (script in tests/scenarios/, checks on the trace and the dumps).
#include <gtest/gtest.h>

#include "host/ScenarioRunner.h"

TEST(TitleLaunchScenario, SplashHandsOverToTheTitleAt4_7Seconds) {
    kirotest::RunResult run = kirotest::ScenarioRunner()
                                  .seconds(9)
                                  .scriptFile(kirotest::scenarioScript("title_launch.txt"))
                                  .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.badTraceLine, "");

    std::vector<std::pair<double, std::string>> scenes;
    for (const kirotest::TraceEvent& e : run.events("scene"))
        scenes.emplace_back(e.t, e.text("layer"));
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], std::make_pair(0.0, std::string("SplashLayer")));
    EXPECT_EQ(scenes[1], std::make_pair(4.7, std::string("KiroTitleCreditLayer")));

    picojson::value entry = run.json("title_launch_entry.json");
    ASSERT_TRUE(entry.is<picojson::object>()) << "the script's dump at 5.0 s";
    EXPECT_EQ(entry.get("children").get(0).get("class").to_str(), "KiroTitleCreditLayer");
    EXPECT_TRUE(std::filesystem::exists(run.path("title_launch.png")));
    EXPECT_DOUBLE_EQ(run.trace.back().t, 9.0);
    EXPECT_EQ(run.trace.back().ev, "exit");
}
