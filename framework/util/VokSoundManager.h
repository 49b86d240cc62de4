#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

// The framework's sound manager: a thin wrapper of the engine's audio engine that
// remembers the background music it last started or preloaded (so a theme that is
// already playing is not restarted) and one current effect (so it can cut off its
// predecessor). Effect lengths come from the device bridge. GL thread only; created
// lazily without locking.
class VokSoundManager : public stage::Ref {
  public:
    // The single instance, created on first call.
    static VokSoundManager* instance();
    // Destroys the instance if there is one (music stopped, effects stopped, audio
    // engine ended); the next instance() builds a fresh one.
    static void purgeInstance();

    // Background music.
    void playBackgroundMusic(std::string path, bool loop);
    void playBackgroundMusic(std::string path);  // plays once, without looping
    void preloadBackgroundMusic(std::string path);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume();

    // Effects.
    unsigned playEffect(std::string path, bool loop);
    unsigned playEffect(std::string path);  // not looping
    float playEffectOne(std::string path);
    float playEffectReturnLength(std::string path);
    // The file's play length in seconds, as the device bridge measures it.
    float getEffectsLengthWithFilePath(std::string path);
    void stopEffectWithSoundId(unsigned soundId);
    void pauseEffectWithSoundId(unsigned soundId);
    void resumeEffectWithSoundId(unsigned soundId);
    void stopCurrentEffect();
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume();
    void preloadEffect(std::string path);
    void unloadEffect(std::string path);

    // Read-only views of the remembered state (for tests and traces).
    const std::string& getCurrentMusicPath() const { return currentMusicPath_; }
    std::uint32_t getCurrentEffectId() const { return currentEffectId_; }

    // The "no current effect" value of the current effect id.
    static constexpr std::uint32_t kNoEffect = 0xFFFFFFFFu;

  private:
    VokSoundManager();
    ~VokSoundManager() override;

    std::uint32_t currentEffectId_ = kNoEffect;
    std::string currentMusicPath_;

    static VokSoundManager* instance_;
};
