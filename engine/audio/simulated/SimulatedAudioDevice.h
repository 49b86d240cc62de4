#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace stage {

// Headless output clocked by the simulation: nothing is heard, but each sound counts
// as playing for its file's real length of simulated time, which advances only
// through advanceClock. Files that are missing or not WAV/MP3 play nothing.
// GL thread only.
class SimulatedAudioDevice : public AudioDevice {
  public:
    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override { musicVolume_ = volume; }

    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    bool isEffectPlaying(unsigned id) const override;
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }

    void advanceClock(float dt) override;

    // Seconds played of the current music (for tests and diagnostics).
    double getMusicPosition() const { return music_.position; }
    float getMusicVolume() const { return musicVolume_; }
    float getEffectsVolume() const { return effectsVolume_; }
    // Effects that have not ended or been stopped.
    size_t activeEffectCount() const { return effects_.size(); }

  private:
    struct Voice {
        std::string path;
        double length = 0.0;    // seconds
        double position = 0.0;  // seconds played
        bool loop = false;
        bool active = false;  // started and not ended or stopped
        bool paused = false;
    };
    // Length of a file, cached for effects; negative when it cannot be played.
    double lengthOf(const std::string& path);
    // Moves a voice on by dt; false once a non-looping voice has ended.
    static bool advance(Voice& voice, double dt);

    Voice music_;
    std::string musicPath_;  // loaded music, empty when none
    double musicLength_ = -1.0;
    std::map<unsigned, Voice> effects_;
    std::map<std::string, double> effectLengths_;  // preloaded effects
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace stage
