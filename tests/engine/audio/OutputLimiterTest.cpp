#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/OutputLimiter.h"

using stage::OutputLimiter;

namespace {

constexpr int kRate = 44100;
const int kCeiling = static_cast<int>(OutputLimiter::kCeiling * 32767);

// Stereo frames of a square wave of the given level (share of full scale), as the mixer
// hands them over: the sources' sum at the headroom, clamped to 16 bits.
std::vector<std::int16_t> square(double level, int frames) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i) {
        double v = std::clamp(level * ((i / 50) % 2 ? 1 : -1), -1.0, 1.0) * 32767;
        out.push_back(static_cast<std::int16_t>(v));
        out.push_back(static_cast<std::int16_t>(-v));
    }
    return out;
}

int peak(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    int p = 0;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(int{s[i]}));
    return p;
}

TEST(OutputLimiterTest, QuietOutputComesBackAtItsLevelLoudOutputStopsBelowTheCeiling) {
    const struct {
        double mixed;     // level of the mix at the headroom
        double expected;  // level out, share of full scale
    } cases[] = {
        {0.1, 0.2},                      // well below: the headroom is made up exactly
        {0.44, 0.88},                    // just below the ceiling
        {0.6, OutputLimiter::kCeiling},  // above: held at the ceiling
        {1.0, OutputLimiter::kCeiling},  // the mixer's own full scale
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mixed);
        OutputLimiter limiter(kRate, 2);
        std::vector<std::int16_t> s = square(c.mixed, kRate / 10);
        limiter.process(s.data(), s.size());
        EXPECT_LE(peak(s), kCeiling);
        EXPECT_NEAR(peak(s), c.expected * 32767, 2);
    }
}

TEST(OutputLimiterTest, AfterALoudBurstTheGainComesBackSmoothly) {
    OutputLimiter limiter(kRate, 2);
    std::vector<std::int16_t> loud = square(1.0, kRate / 20);
    limiter.process(loud.data(), loud.size());
    EXPECT_LT(limiter.gain(), 0.5f);
    // A quiet passage right after: the gain rises frame by frame, never jumps, and is back
    // to 1 well within half a second.
    std::vector<std::int16_t> quiet = square(0.1, kRate / 2);
    float last = limiter.gain();
    for (std::size_t frame = 0; frame < quiet.size(); frame += 2) {
        limiter.process(&quiet[frame], 2);
        EXPECT_GE(limiter.gain(), last);
        EXPECT_LE(limiter.gain() - last, 0.01f);
        last = limiter.gain();
    }
    EXPECT_GT(limiter.gain(), 0.999f);
    EXPECT_NEAR(peak(quiet, quiet.size() - 200), 0.2 * 32767, 3);
}

TEST(OutputLimiterTest, OneLoudChannelTurnsDownTheWholeFrame) {
    OutputLimiter limiter(kRate, 2);
    std::vector<std::int16_t> s = {32767, 1000};
    limiter.process(s.data(), s.size());
    EXPECT_LE(s[0], kCeiling);
    // The quiet channel is turned down by the same gain, so the stereo image holds.
    EXPECT_NEAR(s[1], 1000 * 2 * limiter.gain(), 1);
}

}  // namespace
