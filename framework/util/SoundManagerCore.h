#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"

// What the game's and the framework's sound managers share: a thin wrapper of the
// engine's audio engine that remembers the background music it last started or
// preloaded (so a theme that is already playing is not restarted) and one current
// effect (so it can cut off its predecessor), with one singleton per manager class.
// `Manager` derives from this class, befriends it (for its private constructor) and
// supplies getEffectsLengthWithFilePath(path), the length that playEffectOne and
// playEffectReturnLength return. No virtual operations of its own. GL thread only;
// the instance is created lazily without locking.
template <typename Manager>
class SoundManagerCore : public stage::Ref {
  public:
    // The single instance of Manager, created on first call.
    static Manager* instance() {
        if (!instance_) instance_ = new Manager();
        return instance_;
    }
    // Destroys the instance if there is one (music stopped, effects stopped, audio
    // engine ended); the next instance() builds a fresh one.
    static void purgeInstance() {
        Manager* doomed = instance_;
        instance_ = nullptr;
        if (doomed) doomed->release();
    }

    // Background music. A theme that is already playing is not restarted.
    void playBackgroundMusic(std::string path, bool loop) {
        if (audio()->isBackgroundMusicPlaying() && path == currentMusicPath_) return;
        currentMusicPath_ = path;
        audio()->playBackgroundMusic(path, loop);
    }
    // Plays once, without looping.
    void playBackgroundMusic(std::string path) { playBackgroundMusic(std::move(path), false); }
    // Does nothing for the current music path, whether or not it plays.
    void preloadBackgroundMusic(std::string path) {
        if (path == currentMusicPath_) return;
        currentMusicPath_ = path;
        audio()->preloadBackgroundMusic(path);
    }
    // Forgets the current music path and stops the music, keeping its data.
    void stopBackgroundMusic() {
        currentMusicPath_.clear();
        audio()->stopBackgroundMusic(false);
    }
    // Pauses the music where it is.
    void pauseBackgroundMusic() { audio()->pauseBackgroundMusic(); }
    // Resumes paused music.
    void resumeBackgroundMusic() { audio()->resumeBackgroundMusic(); }
    // Starts the music again from its beginning.
    void rewindBackgroundMusic() { audio()->rewindBackgroundMusic(); }
    // Whether music is playing.
    bool isBackgroundMusicPlaying() { return audio()->isBackgroundMusicPlaying(); }
    // Whether music is loaded and would play when started.
    bool willPlayBackgroundMusic() { return audio()->willPlayBackgroundMusic(); }
    // The music's volume, 0 to 1.
    void setBackgroundMusicVolume(float volume) { audio()->setBackgroundMusicVolume(volume); }
    // The music's volume.
    float getBackgroundMusicVolume() { return audio()->getBackgroundMusicVolume(); }

    // Effects. Plays the file once and returns its sound id; the current effect stays.
    unsigned playEffect(std::string path) { return audio()->playEffect(path, false); }
    // Plays the file as the current effect, cutting off the previous current one;
    // returns Manager's length of the file.
    float playEffectOne(std::string path) {
        if (currentEffectId_ != kNoEffect) audio()->stopEffect(currentEffectId_);
        currentEffectId_ = playEffect(path);
        return manager()->getEffectsLengthWithFilePath(path);
    }
    // Plays the file once (the current effect stays); returns Manager's length of it.
    float playEffectReturnLength(std::string path) {
        playEffect(path);
        return manager()->getEffectsLengthWithFilePath(path);
    }
    // Stops the effect with this sound id.
    void stopEffectWithSoundId(unsigned soundId) { audio()->stopEffect(soundId); }
    // Pauses the effect with this sound id.
    void pauseEffectWithSoundId(unsigned soundId) { audio()->pauseEffect(soundId); }
    // Resumes it.
    void resumeEffectWithSoundId(unsigned soundId) { audio()->resumeEffect(soundId); }
    // Stops the current effect, if there is one, and forgets it.
    void stopCurrentEffect() {
        if (currentEffectId_ == kNoEffect) return;
        audio()->stopEffect(currentEffectId_);
        currentEffectId_ = kNoEffect;
    }
    // Stops every effect and forgets the current one.
    void stopAllEffects() {
        audio()->stopAllEffects();
        currentEffectId_ = kNoEffect;
    }
    // Pauses every effect.
    void pauseAllEffects() { audio()->pauseAllEffects(); }
    // Resumes every paused effect.
    void resumeAllEffects() { audio()->resumeAllEffects(); }
    // The effects' volume, 0 to 1.
    void setEffectsVolume(float volume) { audio()->setEffectsVolume(volume); }
    // The effects' volume.
    float getEffectsVolume() { return audio()->getEffectsVolume(); }
    // Decodes the effect ahead of its first play.
    void preloadEffect(std::string path) { audio()->preloadEffect(path); }
    // Frees a preloaded effect.
    void unloadEffect(std::string path) { audio()->unloadEffect(path); }

    // The remembered music path, "" when none (for tests and traces).
    const std::string& getCurrentMusicPath() const { return currentMusicPath_; }
    // The current effect's sound id, kNoEffect when there is none.
    std::uint32_t getCurrentEffectId() const { return currentEffectId_; }

    // The "no current effect" value of the current effect id.
    static constexpr std::uint32_t kNoEffect = 0xFFFFFFFFu;

  protected:
    SoundManagerCore() = default;
    // Stops the music if it plays, then every effect, ends the audio engine (it is
    // rebuilt by its next use) and forgets the music path.
    ~SoundManagerCore() override {
        if (audio()->isBackgroundMusicPlaying()) stopBackgroundMusic();
        stopAllEffects();
        stage::AudioEngine::end();
        currentMusicPath_.clear();
    }

  private:
    static stage::AudioEngine* audio() { return stage::AudioEngine::getInstance(); }
    Manager* manager() { return static_cast<Manager*>(this); }

    std::uint32_t currentEffectId_ = kNoEffect;
    std::string currentMusicPath_;

    static inline Manager* instance_ = nullptr;
};
