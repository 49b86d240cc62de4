/*
 * Checks two sound managers by the events they cause in the audio engine. The fixture's observer
 * turns each engine event into a short string and appends it to a list; a test calls a manager,
 * drains the list with take() and compares the exact sequence, so a missing, extra or reordered
 * engine call fails. Managers and engine are reached through static functions and outlive a single
 * test, so setup and teardown reset them in a fixed order. Where a sound has to run out, the test
 * moves the engine's clock instead of waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "framework/util/VokSoundManager.h"
#include "game/play/KiroSoundManager.h"
#include "game/play/SoundFiles.h"

using stage::AudioEngine;
using stage::AudioEvent;

namespace {

// Runs the real audio engine on its simulated device and writes down what reaches it.
class SoundManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        AudioEngine::setDeviceKind(AudioEngine::DeviceKind::Simulated);
        // Purging a live manager makes it send stops to the engine, so this comes before the
        // engine is ended and before the observer is installed. Otherwise leftovers could show up
        // in the new test's first take().
        KiroSoundManager::purgeInstance();
        AudioEngine::end();
        AudioEngine::setObserver([this](const AudioEvent& e) { events.push_back(describe(e)); });
        // The lengths in seconds matter: the tests advance the clock by 1.1 to outlast the theme
        // and by 5.0 to outlast an effect file.
        theme = kirotest::writeSilentWav("theme.wav", 1.0);
        other = kirotest::writeSilentWav("other.wav", 1.0);
        a = kirotest::writeSilentWav("a.wav", 2.0);
        b = kirotest::writeSilentWav("b.wav", 2.0);
        c = kirotest::writeSilentWav("c.wav", 2.0);
    }
    void TearDown() override {
        KiroSoundManager::purgeInstance();
        VokSoundManager::purgeInstance();
        // The observer captured this fixture, so it has to be removed before the fixture is
        // destroyed. The purges above may still report events, which is fine while the list
        // exists.
        AudioEngine::setObserver(nullptr);
        AudioEngine::end();
    }

    std::string name(const std::string& path) const {
        // With no slash, find_last_of returns npos and adding 1 wraps to 0, so the whole string is
        // kept.
        return path.substr(path.find_last_of('/') + 1);
    }
    std::string describe(const AudioEvent& e) const {
        switch (e.kind) {
            case AudioEvent::Kind::Music:
                // Operations that carry no path, such as a stop, give just "music stop", without a
                // trailing space.
                return std::string("music ") + AudioEvent::musicOpName(e.op) +
                       (e.path.empty() ? "" : " " + name(e.path));
            case AudioEvent::Kind::Effect:
                return "effect " + name(e.path) + " #" + std::to_string(e.id);
            case AudioEvent::Kind::EffectStop:
                return "stop #" + std::to_string(e.id);
            default:
                // Kinds not handled above still leave an entry, so an unexpected event breaks an
                // exact comparison instead of passing unseen.
                return "other";
        }
    }
    // Events since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // The swap leaves the list empty, so each comparison covers only what happened since the
        // previous take().
        out.swap(events);
        return out;
    }

    std::vector<std::string> events;
    std::string theme, other, a, b, c;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(SoundManagerTest, PlayingThemeIsNotRestartedButPlaysAgainAfterItEnded) {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    sounds->playBackgroundMusic(theme);
    sounds->playBackgroundMusic(theme);
    // Two calls, one event: the second is dropped because the same path is already playing.
    EXPECT_EQ(take(), (Strings{"music play theme.wav"}));
    EXPECT_TRUE(sounds->isBackgroundMusicPlaying());

    AudioEngine::advanceClock(1.1f);  // the one-shot theme has ended on its own
    EXPECT_FALSE(sounds->isBackgroundMusicPlaying());
    // The path is the same as before, but nothing is playing any more. A repeat is skipped only
    // when both conditions hold.
    sounds->playBackgroundMusic(theme);
    EXPECT_EQ(take(), (Strings{"music play theme.wav"}));

    // Another path is not blocked by the playing theme.
    sounds->playBackgroundMusic(other, true);
    // Switching tracks reaches the engine as a single play, with no separate stop before it.
    EXPECT_EQ(take(), (Strings{"music play other.wav"}));
    EXPECT_EQ(sounds->getCurrentMusicPath(), other);
}

TEST_F(SoundManagerTest, PreloadRemembersThePathWithoutBlockingAStart) {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    sounds->preloadBackgroundMusic(theme);
    sounds->preloadBackgroundMusic(theme);  // already the current path: nothing
    sounds->playBackgroundMusic(theme);     // nothing plays, so it starts
    EXPECT_EQ(take(), (Strings{"music preload theme.wav", "music play theme.wav"}));

    sounds->stopBackgroundMusic();
    EXPECT_EQ(sounds->getCurrentMusicPath(), "");
    sounds->playBackgroundMusic(theme);  // stopped: starts again
    EXPECT_EQ(take(), (Strings{"music stop", "music play theme.wav"}));

    sounds->stopBackgroundMusic();
    sounds->preloadBackgroundMusic(theme);  // the stop forgot the path
    EXPECT_EQ(take(), (Strings{"music stop", "music preload theme.wav"}));
}

TEST_F(SoundManagerTest, BackgroundHandlingDoesNotTouchTheRememberedPath) {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    sounds->playBackgroundMusic(theme, true);
    // Pausing goes straight to the engine, past the manager, so the manager's remembered path must
    // survive a change it was not told about.
    AudioEngine::getInstance()->pauseBackgroundMusic();
    EXPECT_EQ(sounds->getCurrentMusicPath(), theme);
    // Paused is not playing: the same call starts the theme again.
    sounds->playBackgroundMusic(theme, true);
    EXPECT_EQ(take(), (Strings{"music play theme.wav", "music pause", "music play theme.wav"}));
}

TEST_F(SoundManagerTest, PlayEffectOneCutsOffOnlyTheCurrentEffect) {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    EXPECT_EQ(sounds->getCurrentEffectId(), KiroSoundManager::kNoEffect);
    EXPECT_FLOAT_EQ(sounds->playEffectOne(a), 0.0f);
    const unsigned idA = sounds->getCurrentEffectId();
    // Started with playEffect, this one does not become the current effect, so the next
    // playEffectOne must cut off idA and leave idC running.
    const unsigned idC = sounds->playEffect(c);
    sounds->playEffectOne(b);
    const unsigned idB = sounds->getCurrentEffectId();
    EXPECT_NE(idA, idB);
    // The order counts: the old effect's stop is reported before the new effect starts.
    EXPECT_EQ(
        take(),
        (Strings{"effect a.wav #" + std::to_string(idA), "effect c.wav #" + std::to_string(idC),
                 "stop #" + std::to_string(idA), "effect b.wav #" + std::to_string(idB)}));
    EXPECT_TRUE(AudioEngine::getInstance()->isEffectPlaying(idC));

    sounds->stopCurrentEffect();
    sounds->stopCurrentEffect();  // nothing current any more
    EXPECT_EQ(take(), (Strings{"stop #" + std::to_string(idB)}));
    EXPECT_EQ(sounds->getCurrentEffectId(), KiroSoundManager::kNoEffect);
    EXPECT_TRUE(AudioEngine::getInstance()->isEffectPlaying(idC));
}

TEST_F(SoundManagerTest, StopAllEffectsForgetsTheCurrentEffect) {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    sounds->playEffectOne(a);
    sounds->stopAllEffects();
    // Discards the events of the setup steps, so that the next take() holds only what the second
    // playEffectOne caused.
    take();
    sounds->playEffectOne(b);  // nothing left to cut off
    const Strings after = take();
    // A leftover stop would make this 2. The assertion ends the test on a mismatch, so after[0] is
    // never read from an empty list.
    ASSERT_EQ(after.size(), 1u);
    // Compares only the start of the string, because the id after "#" is not fixed here.
    EXPECT_EQ(after[0].rfind("effect b.wav", 0), 0u);
}

TEST_F(SoundManagerTest, MissingFileStillBecomesTheCurrentEffect) {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    sounds->playEffectOne("/nonexistent/none.wav");
    // The engine's id for "nothing started" is what is remembered.
    EXPECT_EQ(sounds->getCurrentEffectId(), 0u);
}

TEST_F(SoundManagerTest, ReturnLengthPlaysWithoutTouchingTheCurrentEffect) {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    EXPECT_FLOAT_EQ(sounds->playEffectReturnLength(a), 0.0f);
    EXPECT_EQ(sounds->getCurrentEffectId(), KiroSoundManager::kNoEffect);
    // The single event shows that the effect did start, although the current id stayed unset.
    EXPECT_EQ(take().size(), 1u);
}

TEST_F(SoundManagerTest, PurgeStopsEverythingAndStartsAfresh) {
    KiroSoundManager::purgeInstance();  // none yet: only the pointer stays null
    KiroSoundManager* sounds = KiroSoundManager::instance();
    sounds->playBackgroundMusic(theme, true);
    const unsigned id = sounds->playEffect(a);
    take();
    KiroSoundManager::purgeInstance();
    // Stopping all effects arrives as one event with id 0, not as a stop carrying the id of the
    // effect that was playing.
    EXPECT_EQ(take(), (Strings{"music stop", "stop #0"}));
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectPlaying(id));
    EXPECT_FALSE(AudioEngine::getInstance()->willPlayBackgroundMusic());

    KiroSoundManager* fresh = KiroSoundManager::instance();
    // The remembered path belongs to the instance, so a new one starts with none.
    EXPECT_EQ(fresh->getCurrentMusicPath(), "");
    fresh->playBackgroundMusic(theme, true);
    EXPECT_EQ(take(), (Strings{"music play theme.wav"}));
}

TEST_F(SoundManagerTest, ForwardsVolumesAndEffectControls) {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    sounds->setBackgroundMusicVolume(0.5f);
    sounds->setEffectsVolume(0.25f);
    // The two volumes differ so that mixing up music and effects would show.
    EXPECT_FLOAT_EQ(sounds->getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sounds->getEffectsVolume(), 0.25f);
    const unsigned id = sounds->playEffect(a);
    sounds->pauseEffectWithSoundId(id);
    sounds->resumeEffectWithSoundId(id);
    EXPECT_TRUE(AudioEngine::getInstance()->isEffectPlaying(id));
    sounds->stopEffectWithSoundId(id);
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectPlaying(id));
}

TEST_F(SoundManagerTest, FrameworkTwinLoopsEffectsAndAsksTheBridgeForLengths) {
    VokSoundManager* sounds = VokSoundManager::instance();
    const unsigned looping = sounds->playEffect(a, true);
    AudioEngine::advanceClock(5.0f);  // past the 2 s file: a looping effect plays on
    EXPECT_TRUE(AudioEngine::getInstance()->isEffectPlaying(looping));
    // No Java in this process: the bridge reports its fallback, -1 ms.
    EXPECT_FLOAT_EQ(sounds->playEffectReturnLength(b), -0.001f);
    EXPECT_FLOAT_EQ(sounds->playEffectOne(c), -0.001f);
    // Unlike playEffectReturnLength, playEffectOne also records the effect as current, even when
    // the length is only the fallback.
    EXPECT_NE(sounds->getCurrentEffectId(), VokSoundManager::kNoEffect);
}
