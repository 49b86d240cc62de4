#pragma once

#include <string>

namespace stage {

// Output behind the AudioEngine: SDL2_mixer (sdl_mixer/) or the simulation-clocked
// headless device (simulated/). Paths are full paths; sound ids are chosen by the
// engine. A file that cannot be loaded plays nothing. GL thread only.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Loads the music ahead of play; false when the file cannot be loaded.
    virtual bool preloadMusic(const std::string& path) = 0;
    // Replaces any current music; false when nothing could be started.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    // Stops the music; releaseData also drops the loaded music.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Restarts the current music from its beginning (playing again if it had ended).
    virtual void rewindMusic() = 0;
    // True while music plays (false while paused and after it has ended).
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual bool preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Starts an effect under the given id; false when nothing could be started.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // True while the effect is audible or paused before its end.
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void setEffectsVolume(float volume) = 0;

    // Silences what is heard (not what is played: sounds, volumes and timings go on).
    virtual void setMuted(bool muted) { (void)muted; }

    // Simulated time passing; real-time devices ignore it.
    virtual void advanceClock(float dt) { (void)dt; }
};

}  // namespace stage
