#include "framework/util/VokSoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"

VokSoundManager* VokSoundManager::instance_ = nullptr;

namespace {
stage::AudioEngine* audio() {
    return stage::AudioEngine::getInstance();
}
}  // namespace

VokSoundManager* VokSoundManager::instance() {
    if (!instance_) instance_ = new VokSoundManager();
    return instance_;
}

void VokSoundManager::purgeInstance() {
    VokSoundManager* doomed = instance_;
    instance_ = nullptr;
    if (doomed) doomed->release();
}

VokSoundManager::VokSoundManager() = default;

VokSoundManager::~VokSoundManager() {
    if (audio()->isBackgroundMusicPlaying()) stopBackgroundMusic();
    stopAllEffects();
    stage::AudioEngine::end();
    currentMusicPath_.clear();
}

void VokSoundManager::playBackgroundMusic(std::string path, bool loop) {
    // A theme that is already playing is not restarted.
    if (audio()->isBackgroundMusicPlaying() && path == currentMusicPath_) return;
    currentMusicPath_ = path;
    audio()->playBackgroundMusic(path, loop);
}

void VokSoundManager::playBackgroundMusic(std::string path) {
    playBackgroundMusic(std::move(path), false);
}

void VokSoundManager::preloadBackgroundMusic(std::string path) {
    if (path == currentMusicPath_) return;
    currentMusicPath_ = path;
    audio()->preloadBackgroundMusic(path);
}

void VokSoundManager::stopBackgroundMusic() {
    currentMusicPath_.clear();
    audio()->stopBackgroundMusic(false);
}

void VokSoundManager::pauseBackgroundMusic() {
    audio()->pauseBackgroundMusic();
}
void VokSoundManager::resumeBackgroundMusic() {
    audio()->resumeBackgroundMusic();
}
void VokSoundManager::rewindBackgroundMusic() {
    audio()->rewindBackgroundMusic();
}
bool VokSoundManager::isBackgroundMusicPlaying() {
    return audio()->isBackgroundMusicPlaying();
}
bool VokSoundManager::willPlayBackgroundMusic() {
    return audio()->willPlayBackgroundMusic();
}
void VokSoundManager::setBackgroundMusicVolume(float volume) {
    audio()->setBackgroundMusicVolume(volume);
}
float VokSoundManager::getBackgroundMusicVolume() {
    return audio()->getBackgroundMusicVolume();
}

unsigned VokSoundManager::playEffect(std::string path, bool loop) {
    return audio()->playEffect(path, loop);
}

unsigned VokSoundManager::playEffect(std::string path) {
    return playEffect(std::move(path), false);
}

float VokSoundManager::playEffectOne(std::string path) {
    // The new effect cuts off the previous current one.
    if (currentEffectId_ != kNoEffect) audio()->stopEffect(currentEffectId_);
    currentEffectId_ = playEffect(path);
    return getEffectsLengthWithFilePath(path);
}

float VokSoundManager::playEffectReturnLength(std::string path) {
    playEffect(path);
    return getEffectsLengthWithFilePath(path);
}

float VokSoundManager::getEffectsLengthWithFilePath(std::string path) {
    return static_cast<float>(VokLib::VokDeviceBridgeEngine::sharedEngine()->getSoundTime(path));
}

void VokSoundManager::stopEffectWithSoundId(unsigned soundId) {
    audio()->stopEffect(soundId);
}
void VokSoundManager::pauseEffectWithSoundId(unsigned soundId) {
    audio()->pauseEffect(soundId);
}
void VokSoundManager::resumeEffectWithSoundId(unsigned soundId) {
    audio()->resumeEffect(soundId);
}

void VokSoundManager::stopCurrentEffect() {
    if (currentEffectId_ == kNoEffect) return;
    audio()->stopEffect(currentEffectId_);
    currentEffectId_ = kNoEffect;
}

void VokSoundManager::stopAllEffects() {
    audio()->stopAllEffects();
    currentEffectId_ = kNoEffect;
}

void VokSoundManager::pauseAllEffects() {
    audio()->pauseAllEffects();
}
void VokSoundManager::resumeAllEffects() {
    audio()->resumeAllEffects();
}
void VokSoundManager::setEffectsVolume(float volume) {
    audio()->setEffectsVolume(volume);
}
float VokSoundManager::getEffectsVolume() {
    return audio()->getEffectsVolume();
}
void VokSoundManager::preloadEffect(std::string path) {
    audio()->preloadEffect(path);
}
void VokSoundManager::unloadEffect(std::string path) {
    audio()->unloadEffect(path);
}
