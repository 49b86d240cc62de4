/*
 * Forwards music and effect calls to one audio device, which the constructor chooses and the
 * engine owns until end() deletes it. Each playback request is also turned into an event for an
 * optional observer, with the path as the caller gave it, while the device gets the resolved one.
 * Most requests are reported before the device acts, so the observer hears of them even when
 * nothing can be played. Requested device kind, mute flag, observer and sound id counter live
 * outside the instance and so outlast it.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/sdl_mixer/MixerAudioDevice.h"
#include "engine/audio/simulated/SimulatedAudioDevice.h"
#include "engine/core/GLThread.h"
#include "engine/platform/FileUtils.h"

namespace stage {

namespace {

AudioEngine* s_instance = nullptr;
AudioEngine::DeviceKind s_requestedKind = AudioEngine::DeviceKind::Mixer;

// The function-local static is built on first use, so a callback can be set before any engine
// exists and without depending on the order of static initialisation.
std::function<void(const AudioEvent&)>& observer() {
    static std::function<void(const AudioEvent&)> instance;
    return instance;
}

float clampVolume(float volume) {
    if (!(volume >= 0.0f)) return 0.0f;  // also catches NaN
    return std::min(volume, 1.0f);
}

// Callers take an empty result as "no such file" and then leave the device's load and play calls
// out.
std::string resolve(const std::string& path) {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

}  // namespace

unsigned AudioEngine::nextSoundId_ = 1;

AudioEngine* AudioEngine::getInstance() {
    STAGE_ASSERT_GL_THREAD();
    if (!s_instance) s_instance = new AudioEngine();
    return s_instance;
}

// Pointers obtained earlier from getInstance() dangle after this. Calling it with no engine is
// harmless, since deleting null does nothing.
void AudioEngine::end() {
    STAGE_ASSERT_GL_THREAD();
    delete s_instance;
    s_instance = nullptr;
}

// Read only by the constructor, so a running engine keeps its device until end() and the next
// getInstance().
void AudioEngine::setDeviceKind(DeviceKind kind) {
    s_requestedKind = kind;
}

void AudioEngine::advanceClock(float dt) {
    // Goes through s_instance rather than getInstance(), so a clock tick never opens an audio
    // device by itself.
    if (s_instance) s_instance->device_->advanceClock(dt);
}

void AudioEngine::setObserver(std::function<void(const AudioEvent&)> callback) {
    observer() = std::move(callback);
}

AudioEngine::AudioEngine() {
    const DeviceKind kind = s_requestedKind;
    if (kind == DeviceKind::Mixer) {
        auto mixer = std::make_unique<MixerAudioDevice>();
        if (mixer->isOpen()) {
            // The mute flag may have been set before this device existed, so it is handed over
            // here.
            mixer->setMuted(s_muted);
            device_ = std::move(mixer);
            deviceKind_ = DeviceKind::Mixer;
            return;
        }
        // No sound card: keep the game's timing of sounds rather than play nothing, and say
        // so once, in place of whatever the sound libraries said while looking.
        static bool said = false;
        if (!said) std::fprintf(stderr, "no audio device: playing silently\n");
        said = true;
    }
    // Reached on request or as the fallback. s_requestedKind stays as it was, so after a fallback
    // the next instance tries the mixer again.
    device_ = std::make_unique<SimulatedAudioDevice>();
    deviceKind_ = DeviceKind::Simulated;
}

bool AudioEngine::s_muted = false;

void AudioEngine::setMuted(bool muted) {
    s_muted = muted;
    if (s_instance) s_instance->device_->setMuted(muted);
}

// Defined here because the header only forward-declares AudioDevice, and unique_ptr needs the
// complete type to delete it.
AudioEngine::~AudioEngine() = default;

void AudioEngine::report(const AudioEvent& event) const {
    // Copy first: the observer may replace itself.
    auto callback = observer();
    if (callback) callback(event);
}

void AudioEngine::reportMusic(AudioEvent::MusicOp op, const std::string& path, bool loop,
                              float value) const {
    AudioEvent event;
    event.kind = AudioEvent::Kind::Music;
    event.op = op;
    event.path = path;
    event.loop = loop;
    event.value = value;
    report(event);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    reportMusic(AudioEvent::MusicOp::Preload, path, false, 0.0f);
    std::string full = resolve(path);
    // A failed preload leaves musicPath_ alone, so music loaded earlier still counts for
    // willPlayBackgroundMusic().
    if (!full.empty() && device_->preloadMusic(full)) musicPath_ = full;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    reportMusic(AudioEvent::MusicOp::Play, path, loop, 0.0f);
    std::string full = resolve(path);
    if (!full.empty() && device_->playMusic(full, loop)) {
        musicPath_ = full;
    } else {
        // A failed play also ends the previous music and drops its data, so the old track does not
        // run on in place of the missing one.
        device_->stopMusic(true);
        musicPath_.clear();
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    // The event has no field for releaseData, so it travels in value as 1 or 0.
    reportMusic(AudioEvent::MusicOp::Stop, std::string(), false, releaseData ? 1.0f : 0.0f);
    device_->stopMusic(releaseData);
    // Without releaseData the path is kept, and willPlayBackgroundMusic() stays true after the
    // stop.
    if (releaseData) musicPath_.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    reportMusic(AudioEvent::MusicOp::Pause, std::string(), false, 0.0f);
    device_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    reportMusic(AudioEvent::MusicOp::Resume, std::string(), false, 0.0f);
    device_->resumeMusic();
}

void AudioEngine::rewindBackgroundMusic() {
    reportMusic(AudioEvent::MusicOp::Rewind, std::string(), false, 0.0f);
    device_->rewindMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return device_->isMusicPlaying();
}

bool AudioEngine::willPlayBackgroundMusic() const {
    return !musicPath_.empty();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    // The observer gets the clamped volume, not the argument: a request for 1.5 is reported,
    // stored and applied as 1.0.
    reportMusic(AudioEvent::MusicOp::Volume, std::string(), false, musicVolume_);
    device_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    std::string full = resolve(path);
    unsigned id = 0;
    if (!full.empty()) {
        id = nextSoundId_;
        // The counter moves on only after success. If id 7 fails to start, the caller gets 0 and
        // the next effect tries 7 again.
        if (device_->playEffect(id, full, loop)) {
            // 0 means "nothing started", so skip it when the counter wraps.
            if (++nextSoundId_ == 0) nextSoundId_ = 1;
        } else {
            id = 0;
        }
    }
    AudioEvent event;
    event.kind = AudioEvent::Kind::Effect;
    event.path = path;
    event.id = id;
    event.loop = loop;
    // Reported after the device call, unlike the other requests, because the id is not known until
    // the device has accepted the sound.
    report(event);
    return id;
}

namespace {
AudioEvent effectEvent(AudioEvent::Kind kind, unsigned id, const std::string& path = {}) {
    AudioEvent event;
    event.kind = kind;
    event.id = id;
    event.path = path;
    return event;
}
}  // namespace

void AudioEngine::stopEffect(unsigned soundId) {
    report(effectEvent(AudioEvent::Kind::EffectStop, soundId));
    // 0 is what playEffect returns when nothing started, so callers can pass its result on
    // unchecked; the device never sees it.
    if (soundId != 0) device_->stopEffect(soundId);
}

void AudioEngine::pauseEffect(unsigned soundId) {
    report(effectEvent(AudioEvent::Kind::EffectPause, soundId));
    if (soundId != 0) device_->pauseEffect(soundId);
}

void AudioEngine::resumeEffect(unsigned soundId) {
    report(effectEvent(AudioEvent::Kind::EffectResume, soundId));
    if (soundId != 0) device_->resumeEffect(soundId);
}

void AudioEngine::pauseAllEffects() {
    // Id 0 stands for all effects here, which is unambiguous for sounds because none is ever given
    // that id.
    report(effectEvent(AudioEvent::Kind::EffectPause, 0));
    device_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    report(effectEvent(AudioEvent::Kind::EffectResume, 0));
    device_->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    report(effectEvent(AudioEvent::Kind::EffectStop, 0));
    device_->stopAllEffects();
}

bool AudioEngine::isEffectPlaying(unsigned soundId) const {
    return soundId != 0 && device_->isEffectPlaying(soundId);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    AudioEvent event;
    event.kind = AudioEvent::Kind::EffectsVolume;
    event.value = effectsVolume_;
    report(event);
    device_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    report(effectEvent(AudioEvent::Kind::EffectPreload, 0, path));
    std::string full = resolve(path);
    // The device's result is dropped: a failed preload shows neither to the caller nor in the
    // event, which was sent before.
    if (!full.empty()) device_->preloadEffect(full);
}

void AudioEngine::unloadEffect(const std::string& path) {
    report(effectEvent(AudioEvent::Kind::EffectUnload, 0, path));
    std::string full = resolve(path);
    if (!full.empty()) device_->unloadEffect(full);
}

}  // namespace stage
