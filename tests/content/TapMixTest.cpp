#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "Mp3Decoder.h"

// What a child hears on a correct tap: the dot's number spoken, the line's sound with it and
// the dot's pop half a second later, over the play theme at half volume. The number has to
// stand clearly above the effects where speech lives, and the sum must never reach full
// scale at any point of the theme.

namespace {

// The play scene's volumes and timings: effects at full volume, the theme at half
// (KiroMainLayer::_playTheme); the line sound starts with the tap, the pop 0.5 s later.
constexpr float kEffectsVolume = 1.0f;
constexpr float kThemeVolume = 0.5f;
constexpr double kPopDelay = 0.5;
// Below full scale with room for the device's resampling to 44.1 kHz.
constexpr float kCeiling = 0.89f;  // -1 dBFS
constexpr double kMinLeadDb = 6;
// The speech band, and the stretch of a number that counts as heard: its windows of 1024
// samples (46 ms at 22.05 kHz) within 20 dB of its loudest one.
constexpr double kBandLowHz = 600, kBandHighHz = 3000;
constexpr std::size_t kWindow = 1024;
constexpr double kHeardRangeDb = 20;

std::string resource(const std::string& name) {
    return std::string(KIRO_SOURCE_DIR) + "/Resources/Kiro/sounds/" + name;
}

DecodedSound load(const std::string& name) {
    DecodedSound sound;
    EXPECT_TRUE(sound.load(resource(name))) << name;
    return sound;
}

std::string numberVoice(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "kiro_ma_dot%02d.mp3", k);
    return name;
}

// In-place radix-2 FFT of a power-of-two length.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// RMS of the speech band in each window (Hann-weighted spectrum, bins 600 to 3000 Hz).
std::vector<double> speechBandRms(const std::vector<float>& x, int rate) {
    std::vector<double> rms;
    std::vector<std::complex<double>> a(kWindow);
    const auto low = static_cast<std::size_t>(kBandLowHz * kWindow / rate);
    const auto high = static_cast<std::size_t>(kBandHighHz * kWindow / rate);
    for (std::size_t start = 0; start + kWindow <= x.size(); start += kWindow) {
        for (std::size_t i = 0; i < kWindow; ++i) {
            double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / kWindow);
            a[i] = x[start + i] * hann;
        }
        fft(a);
        double power = 0;
        for (std::size_t k = low; k <= high; ++k) power += std::norm(a[k]);
        rms.push_back(std::sqrt(power));
    }
    return rms;
}

double db(double ratio) {
    return 20 * std::log10(std::max(ratio, 1e-12));
}

struct TapSounds {
    DecodedSound line = load("kiro_ma_zoomline.mp3");
    DecodedSound pop = load("kiro_ma_zoomdot.mp3");
    DecodedSound theme = load("kiro_ma_theme.mp3");
    int rate() const { return theme.sampleRate; }

    // The effects of one tap, as long as the voice (or longer).
    std::vector<float> effects(std::size_t length) const {
        const std::size_t popAt = static_cast<std::size_t>(kPopDelay * rate());
        length = std::max({length, line.samples.size(), popAt + pop.samples.size()});
        std::vector<float> fx(length, 0.0f);
        for (std::size_t i = 0; i < line.samples.size(); ++i)
            fx[i] += kEffectsVolume * line.samples[i];
        for (std::size_t i = 0; i < pop.samples.size(); ++i)
            fx[popAt + i] += kEffectsVolume * pop.samples[i];
        return fx;
    }
};

TEST(TapMixTest, TheSpokenNumberLeadsTheTapEffectsBySixDecibelsInTheSpeechBand) {
    TapSounds tap;
    ASSERT_GT(tap.rate(), 0);
    ASSERT_EQ(tap.line.sampleRate, tap.rate());
    ASSERT_EQ(tap.pop.sampleRate, tap.rate());
    double worst = 1e9;
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE(numberVoice(k));
        DecodedSound voice = load(numberVoice(k));
        ASSERT_EQ(voice.sampleRate, tap.rate());
        std::vector<float> fx = tap.effects(voice.samples.size());
        std::vector<double> voiceRms = speechBandRms(voice.samples, voice.sampleRate);
        std::vector<double> fxRms = speechBandRms(fx, tap.rate());
        const double loudest = *std::max_element(voiceRms.begin(), voiceRms.end());
        ASSERT_GT(loudest, 0);
        int heard = 0;
        for (std::size_t w = 0; w < voiceRms.size(); ++w) {
            if (db(voiceRms[w] / loudest) < -kHeardRangeDb) continue;
            ++heard;
            double lead = db(voiceRms[w] / fxRms[w]);
            worst = std::min(worst, lead);
            EXPECT_GE(lead, kMinLeadDb) << "at " << w * kWindow / tap.rate() << " s";
        }
        EXPECT_GE(heard, 4) << "the number is heard for at least 0.18 s";
    }
    std::printf("the spoken numbers lead the tap effects by at least %.1f dB\n", worst);
}

// The voice, the tap's effects and the theme at the game's volumes, with the tap landing
// anywhere in the theme (every quarter second), stay below the ceiling.
TEST(TapMixTest, ATapOverThePlayThemeNeverReachesFullScale) {
    TapSounds tap;
    ASSERT_GT(tap.rate(), 0);
    const std::vector<float>& theme = tap.theme.samples;
    const std::size_t step = static_cast<std::size_t>(0.25 * tap.rate());
    float peak = 0;
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE(numberVoice(k));
        DecodedSound voice = load(numberVoice(k));
        std::vector<float> fx = tap.effects(voice.samples.size());
        for (std::size_t i = 0; i < voice.samples.size(); ++i) fx[i] += voice.samples[i];
        float tapPeak = 0;
        for (std::size_t at = 0; at + fx.size() <= theme.size(); at += step) {
            for (std::size_t i = 0; i < fx.size(); ++i)
                tapPeak = std::max(tapPeak, std::fabs(fx[i] + kThemeVolume * theme[at + i]));
        }
        EXPECT_LT(tapPeak, kCeiling);
        peak = std::max(peak, tapPeak);
    }
    std::printf("loudest tap over the theme: %.3f of full scale (%.1f dBFS)\n", peak, db(peak));
}

TEST(TapMixTest, DecodesTheCommittedSoundsAtTheirLengthAndRefusesOthers) {
    DecodedSound theme = load("kiro_ma_theme.mp3");
    EXPECT_EQ(theme.sampleRate, 22050);
    // 96 s and the ring-out of the last note, give or take a frame.
    EXPECT_NEAR(theme.samples.size() / 22050.0, 96, 2.5);
    DecodedSound missing;
    EXPECT_FALSE(missing.load(resource("no_such_sound.mp3")));
    DecodedSound notMp3;
    EXPECT_FALSE(
        notMp3.load(std::string(KIRO_SOURCE_DIR) + "/Resources/Kiro/images/kiro_01_1.png"));
}

}  // namespace
