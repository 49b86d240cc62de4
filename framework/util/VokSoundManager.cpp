/*
 * Forwards effect playback to the audio engine's shared instance and length queries to the device
 * bridge; the overload without a loop flag delegates with looping off.
 */
#include "framework/util/VokSoundManager.h"

#include <utility>

#include "engine/audio/AudioEngine.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"

unsigned VokSoundManager::playEffect(std::string path, bool loop) {
    return stage::AudioEngine::getInstance()->playEffect(path, loop);
}

unsigned VokSoundManager::playEffect(std::string path) {
    return playEffect(std::move(path), false);
}

float VokSoundManager::getEffectsLengthWithFilePath(std::string path) {
    return static_cast<float>(VokLib::VokDeviceBridgeEngine::sharedEngine()->getSoundTime(path));
}
