#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioEvent.h"

namespace stage {

class AudioDevice;

// Background music and sound effects. Paths are resolved through FileUtils; a missing
// file plays nothing (effects return id 0) and never fails loudly. The device is
// SDL2_mixer, or the simulation-clocked headless device when the app asks for it.
// GL thread only (debug builds check getInstance and end).
class AudioEngine {
  public:
    // Mixer falls back to Simulated when no audio output opens.
    enum class DeviceKind { Mixer, Simulated };

    // The engine, created with its device on first use (and again after end()).
    static AudioEngine* getInstance();
    // Releases every player and loaded sound; the next getInstance() starts afresh.
    static void end();
    // Device for the next instance (Mixer unless set); the shell sets it at start.
    static void setDeviceKind(DeviceKind kind);
    // Advances simulated time on the current instance, if any (Director::mainLoop, every frame).
    static void advanceClock(float dt);
    // Receives every call made on the engine (for traces); kept across end(). Empty to clear.
    static void setObserver(std::function<void(const AudioEvent&)> observer);

    // Silences the output (the desktop's mute key) or lets it be heard again; kept across
    // end(). Sounds, volumes and their timing are untouched, so the game cannot tell.
    static void setMuted(bool muted);
    static bool isMuted() { return s_muted; }

    // Kind of the device this instance plays through.
    DeviceKind getDeviceKind() const { return deviceKind_; }

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // True while music plays (not while paused, not after it has ended).
    bool isBackgroundMusicPlaying() const;
    // True when music has been preloaded or played and not released.
    bool willPlayBackgroundMusic() const;
    float getBackgroundMusicVolume() const { return musicVolume_; }
    // Volume 0.0 to 1.0 (clamped).
    void setBackgroundMusicVolume(float volume);

    // Plays an effect; returns its sound id (unique, never 0), or 0 when nothing started.
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned soundId);
    void pauseEffect(unsigned soundId);
    void resumeEffect(unsigned soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // True while the effect with this id plays or is paused before its end.
    bool isEffectPlaying(unsigned soundId) const;
    float getEffectsVolume() const { return effectsVolume_; }
    // Volume 0.0 to 1.0 (clamped), for playing and later effects.
    void setEffectsVolume(float volume);
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    ~AudioEngine();

  private:
    AudioEngine();
    void report(const AudioEvent& event) const;
    void reportMusic(AudioEvent::MusicOp op, const std::string& path, bool loop, float value) const;

    std::unique_ptr<AudioDevice> device_;
    DeviceKind deviceKind_ = DeviceKind::Simulated;
    std::string musicPath_;  // full path of the loaded music, empty when none
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    static unsigned nextSoundId_;  // ids stay unique across end()
    static bool s_muted;
};

}  // namespace stage
