/*
 * Answers the effect-length query with a constant, leaving its path unread.
 */
#include "game/play/KiroSoundManager.h"

float KiroSoundManager::getEffectsLengthWithFilePath(std::string) {
    return 0.0f;
}
