/*
 * Drives the audio engine on its simulated device, where sound time passes only as the test
 * advances the clock, so lengths, pauses and ends can be checked to the exact frame. The fixture
 * gives each test a new engine and a half-second WAV file. Tests start or preload sounds, then
 * count clock steps with framesWhile until the engine reports them ended. The device kind and the
 * observer are set through static calls and outlast an engine, so TearDown puts them back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <set>
#include <vector>

#include "AudioFixtures.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/simulated/SoundLength.h"

using namespace kirotest;
using stage::AudioEngine;
using stage::AudioEvent;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class SimulatedAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioEngine::end();
        AudioEngine::setDeviceKind(AudioEngine::DeviceKind::Simulated);
        audio = AudioEngine::getInstance();
        halfSecond = dir.file("half.wav");
        // The default options give 11025 frames at 22050 Hz, so 0.5 s, which is 30 steps of the
        // clock; the counts in the tests below rest on it.
        writeFile(halfSecond, wavBytes(WavOptions()));
    }
    void TearDown() override {
        // The observer may hold references to a test's local variables, which are gone by now, and
        // it survives end(); so it is cleared before anything else.
        AudioEngine::setObserver(nullptr);
        AudioEngine::end();
        AudioEngine::setDeviceKind(AudioEngine::DeviceKind::Mixer);
    }
    // Frames stepped until the condition turns false (at most limit).
    template <typename F>
    int framesWhile(F condition, int limit = 6000) {
        // The condition is tested before each step, so a sound that is already silent gives 0. The
        // default limit, 100 s of clock time, keeps a sound that never ends from hanging the test.
        int frames = 0;
        while (condition() && frames < limit) {
            AudioEngine::advanceClock(kStep);
            ++frames;
        }
        return frames;
    }

    TempDir dir;
    std::string halfSecond;
    AudioEngine* audio = nullptr;
};

}  // namespace

TEST_F(SimulatedAudio, MusicPlaysForExactlyTheFileLength) {
    ASSERT_EQ(audio->getDeviceKind(), AudioEngine::DeviceKind::Simulated);
    struct Case {
        std::string path;
        double seconds;
    };
    const Case cases[] = {
        {halfSecond, 0.5},
        {fixture("tone.mp3"), static_cast<double>(kToneSamples) / kToneRate},
        {fixture("tone-cbr.mp3"), stage::SoundLength::ofFile(fixture("tone-cbr.mp3"))},
    };
    for (const Case& c : cases) {
        audio->playBackgroundMusic(c.path, false);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << c.path;
        // Lengths round up to whole frames: 0.5 s gives 30, and tone.mp3 with 5512 / 22050 s gives
        // 14.9986, so 15. Taking off 1e-6 keeps a rounding error just above a whole number from
        // adding a frame.
        int frames = framesWhile([&] { return audio->isBackgroundMusicPlaying(); });
        // Playing in every frame that starts before the end, silent from the frame
        // in which the clock reaches it.
        EXPECT_EQ(frames, static_cast<int>(std::ceil(c.seconds * 60 - 1e-6))) << c.path;
        EXPECT_TRUE(audio->willPlayBackgroundMusic()) << c.path;
    }
}

TEST_F(SimulatedAudio, MusicPauseHoldsPositionLoopAndRewind) {
    audio->playBackgroundMusic(halfSecond, false);
    for (int i = 0; i < 10; ++i) AudioEngine::advanceClock(kStep);
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    for (int i = 0; i < 100; ++i) AudioEngine::advanceClock(kStep);  // paused: time stands
    audio->resumeBackgroundMusic();
    // 10 of the 30 frames were played before the pause, and the 100 paused ones do not count.
    EXPECT_EQ(framesWhile([&] { return audio->isBackgroundMusicPlaying(); }), 20);

    // Rewinding music that has ended plays it again from the start.
    audio->rewindBackgroundMusic();
    EXPECT_EQ(framesWhile([&] { return audio->isBackgroundMusicPlaying(); }), 30);

    audio->playBackgroundMusic(halfSecond, true);
    // 600 frames are 10 s, twenty lengths of the file, so only looping can keep it playing.
    for (int i = 0; i < 600; ++i) AudioEngine::advanceClock(kStep);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->willPlayBackgroundMusic());  // stopped, data kept
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
}

TEST_F(SimulatedAudio, PreloadedMusicWaitsForPlay) {
    audio->preloadBackgroundMusic(halfSecond);
    EXPECT_TRUE(audio->willPlayBackgroundMusic());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // 60 frames are twice the length of the file; a preloaded track must not use any of it up, so
    // the play below still gets all 30.
    for (int i = 0; i < 60; ++i) AudioEngine::advanceClock(kStep);
    audio->playBackgroundMusic(halfSecond, false);
    EXPECT_EQ(framesWhile([&] { return audio->isBackgroundMusicPlaying(); }), 30);
}

TEST_F(SimulatedAudio, EffectsHaveUniqueIdsAndEndOnTime) {
    std::set<unsigned> ids;
    std::vector<unsigned> started;
    for (int i = 0; i < 50; ++i) {
        // Even entries are tone.mp3 (15 frames), odd ones the WAV file (30), so started[0] and
        // started[1] have different lengths. The clock does not move until all are started.
        unsigned id = audio->playEffect(i % 2 ? halfSecond : fixture("tone.mp3"));
        EXPECT_NE(id, 0u);
        ids.insert(id);
        started.push_back(id);
    }
    EXPECT_EQ(ids.size(), 50u);

    unsigned looping = audio->playEffect(halfSecond, true);
    unsigned stopped = audio->playEffect(halfSecond);
    audio->stopEffect(stopped);
    EXPECT_FALSE(audio->isEffectPlaying(stopped));
    EXPECT_EQ(framesWhile([&] { return audio->isEffectPlaying(started[1]); }), 30);
    EXPECT_FALSE(audio->isEffectPlaying(started[0]));  // the shorter mp3 ended first
    EXPECT_TRUE(audio->isEffectPlaying(looping));

    // Paused effects keep their place; a paused-then-resumed effect runs its remainder.
    unsigned paused = audio->playEffect(halfSecond);
    for (int i = 0; i < 12; ++i) AudioEngine::advanceClock(kStep);
    audio->pauseEffect(paused);
    for (int i = 0; i < 100; ++i) AudioEngine::advanceClock(kStep);
    // A paused effect still counts as playing, unlike paused music, for which
    // isBackgroundMusicPlaying() is false.
    EXPECT_TRUE(audio->isEffectPlaying(paused));
    audio->resumeEffect(paused);
    EXPECT_EQ(framesWhile([&] { return audio->isEffectPlaying(paused); }), 18);

    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(looping));
}

TEST_F(SimulatedAudio, MissingOrBrokenFilesPlayNothing) {
    std::string broken = dir.file("broken.mp3");
    writeFile(broken, "not audio at all, just words in a file");
    for (const std::string& path : {dir.file("missing.mp3"), broken, std::string()}) {
        EXPECT_EQ(audio->playEffect(path), 0u) << path;
        audio->preloadEffect(path);
        audio->unloadEffect(path);
        audio->playBackgroundMusic(path, true);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << path;
        EXPECT_FALSE(audio->willPlayBackgroundMusic()) << path;
    }
    // 0 is what playEffect returns on failure, so a caller may hand it back; an unknown id must be
    // ignored as well.
    audio->stopEffect(0);
    audio->pauseEffect(12345);
    audio->resumeEffect(12345);
    EXPECT_FALSE(audio->isEffectPlaying(0));
}

TEST_F(SimulatedAudio, UnloadStopsThePlayingEffect) {
    audio->preloadEffect(halfSecond);
    unsigned id = audio->playEffect(halfSecond);
    audio->unloadEffect(halfSecond);
    EXPECT_FALSE(audio->isEffectPlaying(id));
    EXPECT_NE(audio->playEffect(halfSecond), 0u);  // loads again on demand
}

TEST_F(SimulatedAudio, EndReleasesEverythingAndTheNextUseStartsAfresh) {
    // Both sounds loop and the volume is changed, so that silence and full volume afterwards can
    // only come from end().
    unsigned before = audio->playEffect(halfSecond, true);
    audio->playBackgroundMusic(halfSecond, true);
    audio->setBackgroundMusicVolume(0.25f);
    AudioEngine::end();
    AudioEngine::advanceClock(kStep);  // no instance: nothing to do, no crash

    AudioEngine* fresh = AudioEngine::getInstance();
    EXPECT_FALSE(fresh->isBackgroundMusicPlaying());
    EXPECT_FALSE(fresh->willPlayBackgroundMusic());
    EXPECT_FALSE(fresh->isEffectPlaying(before));
    EXPECT_FLOAT_EQ(fresh->getBackgroundMusicVolume(), 1.0f);
    unsigned after = fresh->playEffect(halfSecond);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);  // ids stay unique across end()
    EXPECT_TRUE(fresh->isEffectPlaying(after));
}

TEST_F(SimulatedAudio, VolumesAreClamped) {
    // NaN needs a rule of its own: every ordered comparison with it is false, so std::clamp alone
    // would hand it back. It has to end up as 0.
    const std::pair<float, float> cases[] = {
        {0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& [given, kept] : cases) {
        audio->setBackgroundMusicVolume(given);
        audio->setEffectsVolume(given);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), kept) << given;
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), kept) << given;
    }
}

TEST_F(SimulatedAudio, ObserverSeesEveryCall) {
    std::vector<AudioEvent> events;
    AudioEngine::setObserver([&](const AudioEvent& e) { events.push_back(e); });
    audio->preloadBackgroundMusic("a.mp3");
    audio->playBackgroundMusic(halfSecond, true);
    audio->setBackgroundMusicVolume(0.5f);
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->rewindBackgroundMusic();
    audio->stopBackgroundMusic();
    unsigned id = audio->playEffect(halfSecond, false);
    unsigned none = audio->playEffect("nowhere.mp3", true);
    audio->stopEffect(id);
    audio->stopAllEffects();

    using K = AudioEvent::Kind;
    using Op = AudioEvent::MusicOp;
    // Seven music calls and four effect calls, the failed play included. ASSERT stops the test
    // here on a wrong count, since the lines below index into events.
    ASSERT_EQ(events.size(), 11u);
    const struct {
        K kind;
        Op op;
        const char* opName;
    } music[] = {{K::Music, Op::Preload, "preload"}, {K::Music, Op::Play, "play"},
                 {K::Music, Op::Volume, "volume"},   {K::Music, Op::Pause, "pause"},
                 {K::Music, Op::Resume, "resume"},   {K::Music, Op::Rewind, "rewind"},
                 {K::Music, Op::Stop, "stop"}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(events[i].kind, music[i].kind) << i;
        EXPECT_EQ(events[i].op, music[i].op) << i;
        EXPECT_STREQ(AudioEvent::musicOpName(events[i].op), music[i].opName);
    }
    EXPECT_EQ(events[0].path, "a.mp3");  // the path as the caller gave it
    EXPECT_EQ(events[1].path, halfSecond);
    EXPECT_TRUE(events[1].loop);
    EXPECT_FLOAT_EQ(events[2].value, 0.5f);

    EXPECT_EQ(events[7].kind, K::Effect);
    EXPECT_EQ(events[7].path, halfSecond);
    EXPECT_EQ(events[7].id, id);
    EXPECT_FALSE(events[7].loop);
    EXPECT_EQ(events[8].kind, K::Effect);
    EXPECT_EQ(events[8].id, none);
    EXPECT_EQ(none, 0u);
    EXPECT_TRUE(events[8].loop);
    EXPECT_EQ(events[9].kind, K::EffectStop);
    EXPECT_EQ(events[9].id, id);
    EXPECT_EQ(events[10].kind, K::EffectStop);
    // stopAllEffects() sends a single stop event, and id 0, which no playing effect has, marks it.
    EXPECT_EQ(events[10].id, 0u);

    // The observer outlives end().
    AudioEngine::end();
    AudioEngine::getInstance()->playEffect(halfSecond);
    // One more event than before, from the new play: end() and getInstance() send none themselves.
    EXPECT_EQ(events.size(), 12u);
}
