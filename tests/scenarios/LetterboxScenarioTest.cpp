// Taps in the bars the show-all fit leaves on frames that are not 2:3 touch nothing, not
// even buttons that lie there outside the visible picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenarios/ScenarioChecks.h"

namespace {

// Times of the effects from `from` seconds on.
std::vector<double> effectTimesAfter(const kirotest::RunResult& run, double from) {
    return kirotest::timesOf(kirotest::effectsStarting(run, "", from));
}

}  // namespace

// On 768x1024 the help-back button (on the help page, one screen to the right) reaches
// into the right-hand bar; a tap there used to slide the title away. The help tap after
// it shows that taps inside still work: its click is the only one.
TEST(LetterboxScenario, ATapInTheRightBarMissesTheHelpBackButton) {
    kirotest::RunResult run = kirotest::ScenarioRunner()
                                  .frame(768, 1024)
                                  .seconds(11)
                                  .script(
                                      "9.0 tap 335 465\n"
                                      "10.0 tap 77 462\n")
                                  .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<double> clicks = effectTimesAfter(run, 8.95);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0], 10.0, 0.05);
}

// On 1280x960 with help open the level buttons lie in the left bar; a tap on the
// invisible Lv3 button used to open its menu.
TEST(LetterboxScenario, ATapInTheLeftBarMissesTheLevelButtonsBehindHelp) {
    kirotest::RunResult run = kirotest::ScenarioRunner()
                                  .frame(1280, 960)
                                  .seconds(12)
                                  .script(
                                      "9.0 tap 77 462\n"     // help slides in
                                      "10.0 tap -69 108\n")  // where Lv3 now is
                                  .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<double> clicks = effectTimesAfter(run, 8.95);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0], 9.0, 0.05);
    EXPECT_EQ(run.first("scene", "layer", "KiroMenuLayer"), nullptr);
}
