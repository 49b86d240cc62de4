#pragma once

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace stage {

class OutputLimiter;

// Real output through SDL2_mixer: music as Mix_Music, effects as Mix_Chunks played on
// mixer channels (more are allocated when all are busy). Sound plays in real time,
// so advanceClock does nothing. Everything is mixed with headroom and passes an
// OutputLimiter on the audio thread, so the output never clips. A preloaded effect is
// decoded on one of two loader threads (their loads under way count in BackgroundWork);
// its first play or unload waits for that. GL thread only.
class MixerAudioDevice : public AudioDevice {
  public:
    // Opens the audio device; check isOpen() afterwards.
    MixerAudioDevice();
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    // False when SDL could not open an audio device (nothing will play).
    bool isOpen() const { return open_; }

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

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
    void setEffectsVolume(float volume) override;
    // Silences the output without touching any volume the game has set.
    void setMuted(bool muted) override;

  private:
    // SDL_mixer's post-mix hook (audio thread): mute or limit the mixed output.
    static void postMix(void* device, unsigned char* stream, int length);
    // The effect's chunk: loaded already, from its preload (waited for), or loaded now.
    Mix_Chunk* chunkFor(const std::string& path);
    // Channel now playing the effect with this id, or -1 when it has ended.
    int channelOf(unsigned id) const;

    bool open_ = false;
    bool initedSubsystem_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    bool musicLoop_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    // Effects being decoded by a preload, whose chunk (null when it failed) the first play
    // or unload takes.
    std::map<std::string, std::shared_future<Mix_Chunk*>> loading_;
    std::vector<unsigned> channelIds_;  // effect id last started on each channel
    std::vector<Mix_Chunk*> channelChunks_;
    int effectsVolume_ = 128;
    std::unique_ptr<OutputLimiter> limiter_;
    std::atomic<bool> muted_{false};
};

}  // namespace stage
