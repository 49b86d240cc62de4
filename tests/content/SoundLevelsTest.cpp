#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Loudness.h"
#include "Mp3Decoder.h"

// The order a child hears the game in: the spoken numbers on top, every effect clearly below
// them, the themes below the effects. Loudness is integrated loudness (BS.1770, as EBU R128
// measures it) of the committed files, decoded; the themes count at the volume the game
// plays them at. The themes also have to run on without a gap: no stretch of digital
// silence anywhere, their end included as it joins their start, and no click at that join.

namespace {

// The screens play both themes at half volume (KiroMenuLayer and KiroMainLayer's _playTheme).
constexpr double kThemeVolumeDb = -6.02;
constexpr double kVoiceLeadDb = 3;
// Digital silence: a sample no more than one step of 16 bits from zero.
constexpr float kSilence = 1.0f / 32768;
constexpr double kLongestSilence = 0.020;

enum class Role { Number, Speech, Effect, Theme };

struct Sound {
    const char* path;  // under Resources/
    Role role;
};

std::vector<Sound> allSounds() {
    std::vector<Sound> sounds;
    static std::vector<std::string> numbers;
    if (numbers.empty()) {
        for (int k = 1; k <= 20; ++k) {
            char name[48];
            std::snprintf(name, sizeof name, "Kiro/sounds/kiro_ma_dot%02d.mp3", k);
            numbers.push_back(name);
        }
    }
    for (const std::string& n : numbers) sounds.push_back({n.c_str(), Role::Number});
    const std::vector<Sound> others = {
        {"Kiro/sounds/kiro_tc_titlecall.mp3", Role::Speech},
        {"Kiro/sounds/kiro_ma_start.mp3", Role::Speech},
        {"Kiro/sounds/kiro_ma_yokudekimashita.mp3", Role::Speech},
        {"Kiro/sounds/kiro_buttonclick.mp3", Role::Effect},
        {"Kiro/sounds/kiro_ma_batsu.mp3", Role::Effect},
        {"Kiro/sounds/kiro_ma_zoomdot.mp3", Role::Effect},
        {"Kiro/sounds/kiro_ma_zoomline.mp3", Role::Effect},
        {"Kiro/sounds/kiro_ma_boundstart.mp3", Role::Effect},
        {"Kiro/sounds/kiro_ma_showimage.mp3", Role::Effect},
        {"Kiro/sounds/kiro_ma_fallfinishlabel.mp3", Role::Effect},
        {"Kiro/sounds/kiro_ma_boundfinishlabel.mp3", Role::Effect},
        {"Kiro/sounds/kiro_tc_jingle.mp3", Role::Effect},
        {"xobnewssdk/sounds/orvel_se_button.mp3", Role::Effect},
        {"Kiro/sounds/kiro_mn_theme.mp3", Role::Theme},
        {"Kiro/sounds/kiro_ma_theme.mp3", Role::Theme},
    };
    sounds.insert(sounds.end(), others.begin(), others.end());
    return sounds;
}

DecodedSound decode(const char* path) {
    DecodedSound sound;
    EXPECT_TRUE(sound.load(std::string(KIRO_SOURCE_DIR) + "/Resources/" + path)) << path;
    return sound;
}

// Loudness as heard in the game: a theme at its playing volume.
double heardLoudness(const Sound& sound, const DecodedSound& decoded) {
    const double lufs = integratedLoudness(decoded.samples, decoded.sampleRate);
    return sound.role == Role::Theme ? lufs + kThemeVolumeDb : lufs;
}

const char* roleName(Role role) {
    switch (role) {
        case Role::Number:
            return "number";
        case Role::Speech:
            return "speech";
        case Role::Effect:
            return "effect";
        case Role::Theme:
            return "theme";
    }
    return "";
}

// The longest run of silent samples, reading the sound as a loop (its end runs on into its
// start), in seconds, and where it starts.
std::pair<double, double> longestSilenceAroundTheLoop(const DecodedSound& sound) {
    const std::vector<float>& x = sound.samples;
    const std::size_t n = x.size();
    std::size_t best = 0, bestStart = 0, run = 0;
    for (std::size_t i = 0; i < 2 * n; ++i) {
        if (std::fabs(x[i % n]) <= kSilence) {
            if (++run > best && run <= n) best = run, bestStart = (i + 1 - run) % n;
        } else {
            run = 0;
        }
    }
    return {double(best) / sound.sampleRate, double(bestStart) / sound.sampleRate};
}

TEST(SoundLevelsTest, TheMeterReadsASineAsTheStandardDoes) {
    // BS.1770: a 997 Hz sine of full-scale peak in one channel reads -3.01 LUFS.
    for (int rate : {22050, 48000}) {
        for (double peakDb : {0.0, -20.0}) {
            std::vector<float> sine(3 * rate);
            const double amplitude = std::pow(10.0, peakDb / 20);
            for (std::size_t i = 0; i < sine.size(); ++i)
                sine[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * 997 * i / rate));
            EXPECT_NEAR(integratedLoudness(sine, rate), peakDb - 3.01, 0.1)
                << rate << " Hz, " << peakDb << " dB";
        }
    }
    // Silence is below the gate; a second of sine after three of silence reads about as the
    // sine alone (only the blocks that straddle its start pull it down a little), where
    // an average over the whole file would read 6 dB lower.
    const int rate = 22050;
    EXPECT_EQ(integratedLoudness(std::vector<float>(rate, 0.0f), rate), -70);
    std::vector<float> burst(4 * rate, 0.0f);
    for (int i = 3 * rate; i < 4 * rate; ++i)
        burst[i] = static_cast<float>(0.1 * std::sin(2 * M_PI * 997 * i / rate));
    EXPECT_NEAR(integratedLoudness(burst, rate), -23.01, 1.0);
}

TEST(SoundLevelsTest, TheNumbersAreOnTopTheEffectsBelowThemAndTheThemesBelowTheEffects) {
    double quietestNumber = 1e9, loudestEffect = -1e9, quietestEffect = 1e9, loudestTheme = -1e9;
    std::printf("%-42s %-7s %9s %9s\n", "sound", "role", "LUFS", "as heard");
    std::vector<std::pair<Sound, double>> heard;
    for (const Sound& sound : allSounds()) {
        DecodedSound decoded = decode(sound.path);
        ASSERT_GT(decoded.sampleRate, 0) << sound.path;
        const double level = heardLoudness(sound, decoded);
        std::printf("%-42s %-7s %9.1f %9.1f\n", sound.path, roleName(sound.role),
                    integratedLoudness(decoded.samples, decoded.sampleRate), level);
        heard.emplace_back(sound, level);
        if (sound.role == Role::Number) quietestNumber = std::min(quietestNumber, level);
        if (sound.role == Role::Effect) {
            loudestEffect = std::max(loudestEffect, level);
            quietestEffect = std::min(quietestEffect, level);
        }
        if (sound.role == Role::Theme) loudestTheme = std::max(loudestTheme, level);
    }
    for (const auto& [sound, level] : heard) {
        if (sound.role == Role::Effect) {
            EXPECT_LE(level, quietestNumber - kVoiceLeadDb)
                << sound.path << " is not " << kVoiceLeadDb << " dB below the quietest number ("
                << quietestNumber << " LUFS)";
        }
        if (sound.role == Role::Theme) {
            EXPECT_LT(level, quietestEffect)
                << sound.path << " at its playing volume is not below the quietest effect ("
                << quietestEffect << " LUFS)";
        }
    }
    std::printf("quietest number %.1f LUFS, effects %.1f to %.1f, loudest theme as heard %.1f\n",
                quietestNumber, quietestEffect, loudestEffect, loudestTheme);
}

TEST(SoundLevelsTest, TheThemesLoopWithoutSilenceOrAClickAtTheJoin) {
    for (const Sound& sound : allSounds()) {
        if (sound.role != Role::Theme) continue;
        SCOPED_TRACE(sound.path);
        DecodedSound theme = decode(sound.path);
        ASSERT_GT(theme.samples.size(), 1000u);
        const auto [silence, at] = longestSilenceAroundTheLoop(theme);
        EXPECT_LE(silence, kLongestSilence) << silence << " s of silence at " << at << " s";
        std::printf("%s: longest silence %.1f ms (at %.2f s)", sound.path, silence * 1000, at);

        // A click is a step at the join that the sound makes nowhere near it: the join may
        // move by no more than twice the largest step of the 10 ms on either side.
        const std::vector<float>& x = theme.samples;
        const std::size_t n = x.size(), near = theme.sampleRate / 100;
        float nearby = 0;
        for (std::size_t i = 1; i < near; ++i) {
            nearby = std::max(nearby, std::fabs(x[i] - x[i - 1]));
            nearby = std::max(nearby, std::fabs(x[n - i] - x[n - i - 1]));
        }
        const float join = std::fabs(x[0] - x[n - 1]);
        EXPECT_LE(join, 2 * nearby + 2 * kSilence)
            << "the end (" << x[n - 1] << ") jumps to the start (" << x[0] << ")";
        std::printf(", join step %.5f against %.5f nearby\n", join, nearby);
    }
}

}  // namespace
