#include "engine/audio/sdl_mixer/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/audio/OutputLimiter.h"
#include "engine/base/WorkerPool.h"
#include "engine/core/BackgroundWork.h"
#include "engine/platform/FileUtils.h"

namespace stage {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaximumChannels = 256;

// Sources are mixed at the limiter's headroom; the limiter brings the sum back up.
int mixerVolume(float volume) {
    // MIX_MAX_VOLUME is 128, so full volume gives 1.0 * 0.5 * 128 = 64 and a volume of 0.25 gives
    // 16.
    return static_cast<int>(std::lround(volume * OutputLimiter::kHeadroom * MIX_MAX_VOLUME));
}

// While a sound card is looked for, the sound libraries below SDL (ALSA above all) write
// their own complaints to stderr when there is none. They go into a pipe that is thrown
// away, so that the game says it once in its own words. The pipe does not block: whatever
// does not fit is dropped.
class QuietStderr {
  public:
    QuietStderr() {
        // Text already buffered must reach the real stderr before the descriptor is redirected.
        std::fflush(stderr);
        int fds[2];
        if (pipe(fds) != 0) return;
        // The flag belongs to the open pipe end, so the copy that dup2 puts on stderr does not
        // block either.
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        saved_ = dup(STDERR_FILENO);
        // From here on, saved_ >= 0 means the redirection is in force; the destructor relies on
        // that and does nothing otherwise.
        if (saved_ < 0 || dup2(fds[1], STDERR_FILENO) < 0) {
            if (saved_ >= 0) close(saved_);
            saved_ = -1;
            close(fds[0]);
        } else {
            pipe_ = fds[0];
        }
        // On success stderr holds its own copy of the write end, so this descriptor is no longer
        // needed on either path.
        close(fds[1]);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        // Stderr is restored before the read end is closed; a write to a pipe without a reader
        // would raise SIGPIPE.
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(pipe_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
    int pipe_ = -1;
};

constexpr int kRate = 22050;
constexpr int kChannels = 1;
// Decode preloaded effects: a screen preloads up to some thirty of 0.1 to 0.4 ms each.
// The threads serve every device of the process and are never joined: SDL keeps an error
// message per thread that it frees only for threads it made itself, so a thread that ended
// after a failed load would leak it. A device waits for its own loads before it goes. The
// loads under way count in BackgroundWork. Two, or fewer when the process may use fewer
// CPUs than three, below the frame's priority as the texture decodes.
struct EffectLoaders {
    EffectLoaders()
        : pool(WorkerPool::threadCountFor(2), WorkerPool::Priority::Background),
          registration(BackgroundWork::add({[this] { return pool.getPendingCount(); }, nullptr})) {}

    WorkerPool pool;
    BackgroundWork::Registration registration;
};

WorkerPool& effectLoaders() {
    static auto* loaders = new EffectLoaders();
    return loaders->pool;
}

}  // namespace

void MixerAudioDevice::postMix(void* device, unsigned char* stream, int length) {
    auto* self = static_cast<MixerAudioDevice*>(device);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    // SDL gives the length in bytes, while the limiter counts samples across all channels.
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    if (self->muted_.load(std::memory_order_relaxed)) {
        // Only the finished mix is zeroed, so music and effects keep advancing and end on time
        // while muted.
        std::fill(samples, samples + count, std::int16_t{0});
        return;
    }
    self->limiter_->process(samples, count);
}

MixerAudioDevice::MixerAudioDevice() {
    {
        // The scope ends as soon as the device is open or has failed, so later errors show on
        // stderr again.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        // Recorded separately from open_, because the subsystem must be shut down even if opening
        // the device fails afterwards.
        initedSubsystem_ = true;
        Mix_Init(MIX_INIT_MP3);
        // The assets' own format (every sound is 22.05 kHz mono), so loading an effect
        // decodes it without resampling or widening; SDL converts for the hardware. 512
        // frames keep the latency of 1024 at 44.1 kHz.
        if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kChannels, 512) != 0) return;
    }
    int rate = 0, channelsOut = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channelsOut) == 0 || format != AUDIO_S16SYS) {
        // The limiter works on 16-bit samples, which is what the mixer was asked for.
        Mix_CloseAudio();
        return;
    }
    open_ = true;
    // Must exist before the hook is installed, since postMix uses it from the audio thread without
    // a check. It takes the rate and channel count the mixer reports, not the requested ones.
    limiter_ = std::make_unique<OutputLimiter>(rate, channelsOut);
    Mix_SetPostMix(&MixerAudioDevice::postMix, this);
    Mix_VolumeMusic(mixerVolume(1.0f));
    effectsVolume_ = mixerVolume(1.0f);
    int channels = Mix_AllocateChannels(kInitialChannels);
    channelIds_.assign(static_cast<size_t>(channels), 0);
    channelChunks_.assign(static_cast<size_t>(channels), nullptr);
}

MixerAudioDevice::~MixerAudioDevice() {
    if (open_) {
        // Loads under way finish before the mixer closes; their chunks are freed with the
        // rest.
        while (!loading_.empty()) chunkFor(loading_.begin()->first);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
        if (music_) Mix_FreeMusic(music_);
        Mix_CloseAudio();
    }
    if (initedSubsystem_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool MixerAudioDevice::preloadMusic(const std::string& path) {
    if (!open_) return false;
    if (music_ && path == musicPath_) return true;
    // The new file is loaded before the old one is let go, so a failed preload leaves the current
    // music playing.
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return false;
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = music;
    musicPath_ = path;
    return true;
}

bool MixerAudioDevice::playMusic(const std::string& path, bool loop) {
    if (!preloadMusic(path)) {
        stopMusic(true);
        return false;
    }
    musicLoop_ = loop;
    // One play through, or -1 for endless repetition.
    return Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
}

void MixerAudioDevice::stopMusic(bool releaseData) {
    if (!open_) return;
    Mix_HaltMusic();
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void MixerAudioDevice::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void MixerAudioDevice::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void MixerAudioDevice::rewindMusic() {
    if (!open_ || !music_) return;
    // Starts from the beginning with the loop setting of the last playMusic, which also restarts
    // music that was stopped but not released.
    Mix_PlayMusic(music_, musicLoop_ ? -1 : 1);
}

bool MixerAudioDevice::isMusicPlaying() const {
    // Mix_PlayingMusic also counts paused music, hence the second test.
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void MixerAudioDevice::setMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* MixerAudioDevice::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    auto pending = loading_.find(path);
    Mix_Chunk* chunk =
        pending != loading_.end() ? pending->second.get() : Mix_LoadWAV(path.c_str());
    if (chunk) chunks_[path] = chunk;
    // Erased last: `path` may be the pending entry's own key.
    if (pending != loading_.end()) loading_.erase(pending);
    return chunk;
}

bool MixerAudioDevice::preloadEffect(const std::string& path) {
    if (!open_) return false;
    if (chunks_.count(path) || loading_.count(path)) return true;
    // A missing file is known at once; a broken one shows when it is played.
    if (!FileUtils::getInstance()->isFileExist(path)) return false;
    auto load = std::make_shared<std::packaged_task<Mix_Chunk*()>>(
        [path] { return Mix_LoadWAV(path.c_str()); });
    loading_[path] = load->get_future().share();
    effectLoaders().post([load] { (*load)(); });
    return true;
}

void MixerAudioDevice::unloadEffect(const std::string& path) {
    if (loading_.count(path)) chunkFor(path);
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    for (size_t channel = 0; channel < channelChunks_.size(); ++channel) {
        if (channelChunks_[channel] == it->second) {
            Mix_HaltChannel(static_cast<int>(channel));
            channelChunks_[channel] = nullptr;
            channelIds_[channel] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

bool MixerAudioDevice::playEffect(unsigned id, const std::string& path, bool loop) {
    if (!open_) return false;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return false;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // The pool doubles from 32 through 64 and 128 up to 256; once that many are busy, the effect
    // is refused.
    if (channel < 0 && static_cast<int>(channelIds_.size()) < kMaximumChannels) {
        // Every channel is busy: grow the pool rather than drop the effect.
        int channels = Mix_AllocateChannels(static_cast<int>(channelIds_.size()) * 2);
        channelIds_.resize(static_cast<size_t>(channels), 0);
        channelChunks_.resize(static_cast<size_t>(channels), nullptr);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) return false;
    // Channels added by growing the pool start at the mixer's full volume, so the level is set on
    // each play.
    Mix_Volume(channel, effectsVolume_);
    // Overwriting the entry makes the id of the sound that used this channel before unknown to
    // channelOf.
    channelIds_[static_cast<size_t>(channel)] = id;
    channelChunks_[static_cast<size_t>(channel)] = chunk;
    return true;
}

int MixerAudioDevice::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
        if (channelIds_[channel] == id) {
            // Entries stay behind when a sound ends, so the mixer is asked whether the channel is
            // still in use. A paused channel counts as playing, which lets resumeEffect find it.
            return Mix_Playing(static_cast<int>(channel)) ? static_cast<int>(channel) : -1;
        }
    }
    return -1;
}

void MixerAudioDevice::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudioDevice::pauseEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void MixerAudioDevice::resumeEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void MixerAudioDevice::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void MixerAudioDevice::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void MixerAudioDevice::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

bool MixerAudioDevice::isEffectPlaying(unsigned id) const {
    return channelOf(id) >= 0;
}

void MixerAudioDevice::setMuted(bool muted) {
    muted_.store(muted, std::memory_order_relaxed);
}

void MixerAudioDevice::setEffectsVolume(float volume) {
    // Stored as well as applied, because playEffect gives this level to each effect it starts
    // later.
    effectsVolume_ = mixerVolume(volume);
    if (open_) Mix_Volume(-1, effectsVolume_);
}

}  // namespace stage
