#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/OutputLimiter.h"

using namespace kirotest;
using stage::AudioEngine;

// SDL2_mixer on SDL's dummy audio driver (set for every test process): the device
// consumes sound in real time without a sound card, so these tests wait on the wall
// clock, with a bound, for sounds to finish.
namespace {

class MixerAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // These tests are about the dummy driver; never reach for a real sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        AudioEngine::end();
        AudioEngine::setDeviceKind(AudioEngine::DeviceKind::Mixer);
        audio = AudioEngine::getInstance();
        ASSERT_EQ(audio->getDeviceKind(), AudioEngine::DeviceKind::Mixer)
            << "SDL2_mixer could not open the audio device";
    }
    void TearDown() override {
        AudioEngine::end();
        AudioEngine::setDeviceKind(AudioEngine::DeviceKind::Mixer);
    }
    // Waits until the condition is false; false when it still holds after the bound.
    template <typename F>
    static bool waitWhile(F condition, std::chrono::seconds bound = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + bound;
        while (condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    AudioEngine* audio = nullptr;
};

}  // namespace

TEST_F(MixerAudio, EffectPlaysToItsEnd) {
    unsigned id = audio->playEffect(fixture("tone.mp3"));
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    EXPECT_TRUE(waitWhile([&] { return audio->isEffectPlaying(id); }));
}

TEST_F(MixerAudio, MusicPlaysToItsEndUnlessLooping) {
    audio->playBackgroundMusic(fixture("tone.mp3"), false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(waitWhile([&] { return audio->isBackgroundMusicPlaying(); }));
    EXPECT_TRUE(audio->willPlayBackgroundMusic());

    audio->playBackgroundMusic(fixture("tone.mp3"), true);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // > two lengths of the tone
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
}

TEST_F(MixerAudio, ManyEffectsGetDistinctIdsAndChannels) {
    WavOptions options;
    options.frames = 22050 * 2;  // long enough to overlap
    TempDir dir;
    std::string path = dir.file("long.wav");
    writeFile(path, wavBytes(options));
    audio->setEffectsVolume(0.0f);
    std::set<unsigned> ids;
    // More effects at once than the mixer starts with channels for.
    for (int i = 0; i < 40; ++i) {
        unsigned id = audio->playEffect(path, true);
        EXPECT_NE(id, 0u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 40u);
    for (unsigned id : ids) EXPECT_TRUE(audio->isEffectPlaying(id)) << id;
    audio->stopEffect(*ids.begin());
    EXPECT_FALSE(audio->isEffectPlaying(*ids.begin()));
    // Unloading a sound that is playing on many channels stops them first.
    audio->unloadEffect(path);
    for (unsigned id : ids) EXPECT_FALSE(audio->isEffectPlaying(id)) << id;
}

TEST_F(MixerAudio, PreloadedEffectsDecodeAsideAndPlayWhenAsked) {
    // A screen's preloads return at once and decode on the device's loaders; a play, an
    // unload or the end of the engine can come while they are still decoding.
    TempDir dir;
    std::ifstream tone(fixture("tone.mp3"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(tone)), {});
    std::vector<std::string> effects;
    for (int i = 0; i < 12; ++i) {
        effects.push_back(dir.file("effect" + std::to_string(i) + ".mp3"));
        writeFile(effects.back(), bytes);
    }
    const std::string broken = dir.file("broken.mp3");
    writeFile(broken, "ID3 not a sound at all");
    audio->setEffectsVolume(0.0f);

    for (const std::string& path : effects) audio->preloadEffect(path);
    audio->preloadEffect(broken);
    for (const std::string& path : effects) {
        unsigned id = audio->playEffect(path);
        EXPECT_NE(id, 0u) << path;
        EXPECT_TRUE(audio->isEffectPlaying(id)) << path;
    }
    EXPECT_EQ(audio->playEffect(broken), 0u);

    // Unloaded while (perhaps) decoding, then played: loaded again, and it plays.
    audio->unloadEffect(effects[0]);
    audio->preloadEffect(effects[1]);
    audio->unloadEffect(effects[1]);
    audio->preloadEffect(effects[1]);
    audio->unloadEffect(effects[1]);
    EXPECT_NE(audio->playEffect(effects[1]), 0u);

    // The engine ends with loads in flight: they finish and are freed, nothing is left.
    for (const std::string& path : effects) audio->unloadEffect(path);
    for (const std::string& path : effects) audio->preloadEffect(path);
    AudioEngine::end();
    AudioEngine* fresh = AudioEngine::getInstance();
    ASSERT_EQ(fresh->getDeviceKind(), AudioEngine::DeviceKind::Mixer);
    EXPECT_NE(fresh->playEffect(effects[2]), 0u);
}

TEST_F(MixerAudio, EndThenANewCallWorks) {
    audio->playBackgroundMusic(fixture("tone.mp3"), true);
    audio->setBackgroundMusicVolume(0.25f);
    unsigned first = audio->playEffect(fixture("tone.mp3"), true);
    AudioEngine::end();
    AudioEngine* fresh = AudioEngine::getInstance();
    ASSERT_EQ(fresh->getDeviceKind(), AudioEngine::DeviceKind::Mixer);
    EXPECT_FALSE(fresh->isBackgroundMusicPlaying());
    // What the engine reports is what the mixer does (full volume, mixed at the headroom).
    EXPECT_FLOAT_EQ(fresh->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), std::lround(MIX_MAX_VOLUME * stage::OutputLimiter::kHeadroom));
    unsigned second = fresh->playEffect(fixture("tone.mp3"));
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(waitWhile([&] { return fresh->isEffectPlaying(second); }));
}

TEST_F(MixerAudio, DeviceRunsAtTheAssetsFormatSoEffectsNeedNoResampling) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(format, AUDIO_S16SYS);
}

TEST_F(MixerAudio, MissingFilePlaysNothing) {
    TempDir dir;
    std::string broken = dir.file("broken.wav");
    writeFile(broken, "RIFF garbage that is not a wave file");
    for (const std::string& path : {dir.file("missing.mp3"), broken}) {
        EXPECT_EQ(audio->playEffect(path), 0u) << path;
        audio->preloadEffect(path);
        audio->playBackgroundMusic(path, false);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << path;
        EXPECT_FALSE(audio->willPlayBackgroundMusic()) << path;
    }
}

// What the mixer really sends out, through SDL's disk driver into a scratch file
// (16-bit mono at 22.05 kHz, the assets' format): four full-scale sounds at once never reach full
// scale, and muted output is silence while the sounds still play to their end.
namespace {

class MixerOutput : public MixerAudio {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
        MixerAudio::SetUp();
        writeFile(dir.file("loud.wav"), wavBytes({.amplitude = 0x7fff}));
    }
    void TearDown() override {
        MixerAudio::TearDown();
        AudioEngine::setMuted(false);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // Plays the loud sound four times at once, to its end; then closes the device so that
    // everything it mixed is in the file, and returns the file's samples.
    std::vector<int16_t> playFourLoudSounds() {
        std::vector<unsigned> ids;
        for (int i = 0; i < 4; ++i) ids.push_back(audio->playEffect(dir.file("loud.wav")));
        for (unsigned id : ids) EXPECT_NE(id, 0u);
        for (unsigned id : ids) EXPECT_TRUE(waitWhile([&] { return audio->isEffectPlaying(id); }));
        AudioEngine::end();
        std::ifstream in(dir.file("out.raw"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    TempDir dir;
};

}  // namespace

TEST_F(MixerOutput, FourFullScaleSoundsAtOnceStayBelowFullScale) {
    std::vector<int16_t> out = playFourLoudSounds();
    ASSERT_GT(out.size(), 11025u);  // half a second and more
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(int{s}));
    EXPECT_LE(peak, static_cast<int>(stage::OutputLimiter::kCeiling * 32767) + 1);
    EXPECT_GT(peak, 0.8 * 32767) << "loud sounds are still loud";
}

TEST_F(MixerOutput, MutedOutputIsSilentAndSoundsStillEnd) {
    AudioEngine::setMuted(true);
    std::vector<int16_t> out = playFourLoudSounds();
    ASSERT_GT(out.size(), 11025u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
}
