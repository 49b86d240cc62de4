#include "game/play/KiroSoundManager.h"

#include "engine/audio/AudioEngine.h"

KiroSoundManager* KiroSoundManager::instance_ = nullptr;

namespace {
stage::AudioEngine* audio() {
    return stage::AudioEngine::getInstance();
}
}  // namespace

KiroSoundManager* KiroSoundManager::instance() {
    if (!instance_) instance_ = new KiroSoundManager();
    return instance_;
}

void KiroSoundManager::purgeInstance() {
    KiroSoundManager* doomed = instance_;
    instance_ = nullptr;
    if (doomed) doomed->release();
}

KiroSoundManager::KiroSoundManager() = default;

KiroSoundManager::~KiroSoundManager() {
    if (audio()->isBackgroundMusicPlaying()) stopBackgroundMusic();
    stopAllEffects();
    stage::AudioEngine::end();
    currentMusicPath_.clear();
}

void KiroSoundManager::playBackgroundMusic(std::string path, bool loop) {
    // A theme that is already playing is not restarted.
    if (audio()->isBackgroundMusicPlaying() && path == currentMusicPath_) return;
    currentMusicPath_ = path;
    audio()->playBackgroundMusic(path, loop);
}

void KiroSoundManager::playBackgroundMusic(std::string path) {
    playBackgroundMusic(std::move(path), false);
}

void KiroSoundManager::preloadBackgroundMusic(std::string path) {
    if (path == currentMusicPath_) return;
    currentMusicPath_ = path;
    audio()->preloadBackgroundMusic(path);
}

void KiroSoundManager::stopBackgroundMusic() {
    currentMusicPath_.clear();
    audio()->stopBackgroundMusic(false);
}

void KiroSoundManager::pauseBackgroundMusic() {
    audio()->pauseBackgroundMusic();
}
void KiroSoundManager::resumeBackgroundMusic() {
    audio()->resumeBackgroundMusic();
}
void KiroSoundManager::rewindBackgroundMusic() {
    audio()->rewindBackgroundMusic();
}
bool KiroSoundManager::isBackgroundMusicPlaying() {
    return audio()->isBackgroundMusicPlaying();
}
bool KiroSoundManager::willPlayBackgroundMusic() {
    return audio()->willPlayBackgroundMusic();
}
void KiroSoundManager::setBackgroundMusicVolume(float volume) {
    audio()->setBackgroundMusicVolume(volume);
}
float KiroSoundManager::getBackgroundMusicVolume() {
    return audio()->getBackgroundMusicVolume();
}

unsigned KiroSoundManager::playEffect(std::string path) {
    return audio()->playEffect(path, false);
}

float KiroSoundManager::playEffectOne(std::string path) {
    // The new effect cuts off the previous current one.
    if (currentEffectId_ != kNoEffect) audio()->stopEffect(currentEffectId_);
    currentEffectId_ = playEffect(path);
    return getEffectsLengthWithFilePath(path);
}

float KiroSoundManager::playEffectReturnLength(std::string path) {
    playEffect(path);
    return getEffectsLengthWithFilePath(path);
}

float KiroSoundManager::getEffectsLengthWithFilePath(std::string) {
    return 0.0f;
}

void KiroSoundManager::stopEffectWithSoundId(unsigned soundId) {
    audio()->stopEffect(soundId);
}
void KiroSoundManager::pauseEffectWithSoundId(unsigned soundId) {
    audio()->pauseEffect(soundId);
}
void KiroSoundManager::resumeEffectWithSoundId(unsigned soundId) {
    audio()->resumeEffect(soundId);
}

void KiroSoundManager::stopCurrentEffect() {
    if (currentEffectId_ == kNoEffect) return;
    audio()->stopEffect(currentEffectId_);
    currentEffectId_ = kNoEffect;
}

void KiroSoundManager::stopAllEffects() {
    audio()->stopAllEffects();
    currentEffectId_ = kNoEffect;
}

void KiroSoundManager::pauseAllEffects() {
    audio()->pauseAllEffects();
}
void KiroSoundManager::resumeAllEffects() {
    audio()->resumeAllEffects();
}
void KiroSoundManager::setEffectsVolume(float volume) {
    audio()->setEffectsVolume(volume);
}
float KiroSoundManager::getEffectsVolume() {
    return audio()->getEffectsVolume();
}
void KiroSoundManager::preloadEffect(std::string path) {
    audio()->preloadEffect(path);
}
void KiroSoundManager::unloadEffect(std::string path) {
    audio()->unloadEffect(path);
}
