/*
 * Imitates playback without output by moving a position along each sound's length as advanceClock
 * is called. Music is a single voice whose path and length are kept apart from it, so it can be
 * stopped and started again without reading the file. Effects are voices in a map by id, and
 * presence in that map is what counts as playing: ended or stopped ones are erased. A negative
 * length stands for a file that cannot be played.
 */
#include "engine/audio/simulated/SimulatedAudioDevice.h"

#include "engine/audio/simulated/SoundLength.h"

namespace stage {

namespace {
// Steps of 1/60 s summed in floating point fall a hair short of round lengths; this
// keeps a 0.5 s sound from lasting one frame too long.
constexpr double kEpsilon = 1e-6;
}  // namespace

double SimulatedAudioDevice::lengthOf(const std::string& path) {
    auto cached = effectLengths_.find(path);
    if (cached != effectLengths_.end()) return cached->second;
    // The result is not stored; only preloadEffect fills the cache, so an effect that was not
    // preloaded is measured on each play.
    return SoundLength::ofFile(path);
}

bool SimulatedAudioDevice::advance(Voice& voice, double dt) {
    // A paused voice stays put but still returns true, so advanceClock does not erase it.
    if (!voice.active || voice.paused) return voice.active;
    voice.position += dt;
    if (voice.position + kEpsilon >= voice.length) {
        // A looping voice of zero length is ended like any other, as subtracting zero below would
        // never finish.
        if (voice.loop && voice.length > 0.0) {
            while (voice.position + kEpsilon >= voice.length) voice.position -= voice.length;
            // The tolerance can wrap a voice slightly early: at 0.4999995 of 0.5 s the subtraction
            // gives -0.0000005, which becomes 0.
            if (voice.position < 0.0) voice.position = 0.0;
        } else {
            voice.position = voice.length;
            voice.active = false;
        }
    }
    return voice.active;
}

bool SimulatedAudioDevice::preloadMusic(const std::string& path) {
    if (path == musicPath_ && musicLength_ >= 0.0) return true;
    double length = SoundLength::ofFile(path);
    if (length < 0.0) return false;
    // Reached only once the new file proved playable, so a failed preload leaves the current music
    // running.
    music_ = Voice();
    musicPath_ = path;
    musicLength_ = length;
    return true;
}

bool SimulatedAudioDevice::playMusic(const std::string& path, bool loop) {
    if (!preloadMusic(path)) {
        stopMusic(true);
        return false;
    }
    music_ = Voice();
    music_.path = path;
    music_.length = musicLength_;
    music_.loop = loop;
    music_.active = true;
    return true;
}

void SimulatedAudioDevice::stopMusic(bool releaseData) {
    music_.active = false;
    music_.paused = false;
    music_.position = 0.0;
    if (releaseData) {
        musicPath_.clear();
        musicLength_ = -1.0;
    }
}

void SimulatedAudioDevice::pauseMusic() {
    if (music_.active) music_.paused = true;
}

void SimulatedAudioDevice::resumeMusic() {
    music_.paused = false;
}

void SimulatedAudioDevice::rewindMusic() {
    if (musicPath_.empty()) return;
    music_.position = 0.0;
    music_.paused = false;
    music_.active = true;
    // After a preload alone the voice is blank with length 0, so without this it would end at the
    // next tick.
    music_.length = musicLength_;
}

bool SimulatedAudioDevice::isMusicPlaying() const {
    return music_.active && !music_.paused;
}

bool SimulatedAudioDevice::preloadEffect(const std::string& path) {
    if (effectLengths_.count(path)) return true;
    double length = SoundLength::ofFile(path);
    if (length < 0.0) return false;
    effectLengths_[path] = length;
    return true;
}

void SimulatedAudioDevice::unloadEffect(const std::string& path) {
    effectLengths_.erase(path);
    // Voices carry their own copy of the length, so clearing the cache does not end them; those
    // playing this file are removed here.
    for (auto it = effects_.begin(); it != effects_.end();) {
        it = it->second.path == path ? effects_.erase(it) : std::next(it);
    }
}

bool SimulatedAudioDevice::playEffect(unsigned id, const std::string& path, bool loop) {
    double length = lengthOf(path);
    if (length < 0.0) return false;
    Voice voice;
    voice.path = path;
    voice.length = length;
    voice.loop = loop;
    voice.active = true;
    effects_[id] = voice;
    return true;
}

void SimulatedAudioDevice::stopEffect(unsigned id) {
    effects_.erase(id);
}

void SimulatedAudioDevice::pauseEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = true;
}

void SimulatedAudioDevice::resumeEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = false;
}

void SimulatedAudioDevice::stopAllEffects() {
    effects_.clear();
}

void SimulatedAudioDevice::pauseAllEffects() {
    for (auto& entry : effects_) entry.second.paused = true;
}

void SimulatedAudioDevice::resumeAllEffects() {
    for (auto& entry : effects_) entry.second.paused = false;
}

bool SimulatedAudioDevice::isEffectPlaying(unsigned id) const {
    // Paused effects remain in the map and so count as playing.
    return effects_.count(id) != 0;
}

void SimulatedAudioDevice::advanceClock(float dt) {
    if (dt <= 0.0f) return;
    advance(music_, dt);
    for (auto it = effects_.begin(); it != effects_.end();) {
        // Erasing returns the next iterator, so the loop goes on correctly after removing an ended
        // voice.
        it = advance(it->second, dt) ? std::next(it) : effects_.erase(it);
    }
}

}  // namespace stage
