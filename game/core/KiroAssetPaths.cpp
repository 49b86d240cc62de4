/*
 * Joins folder and file by plain concatenation, so both folder constants must keep their trailing
 * slash.
 */
#include "game/core/KiroAssetPaths.h"

#include <cstdio>

#include "framework/util/VokUtil.h"

namespace {
const char* const kImageFolder = "Kiro/images/";
const char* const kSoundFolder = "Kiro/sounds/";
}  // namespace

std::string KiroAssetPaths::image(const std::string& file) {
    return VokUtil::getResourcesPathByLocal(kImageFolder, file);
}

std::string KiroAssetPaths::sound(const std::string& file) {
    return VokUtil::getResourcesPathByLocal(kSoundFolder, file);
}

// Pads to two digits but never cuts: 7 gives dot07, 100 gives dot100. Any int fits the buffer.
std::string KiroAssetPaths::numberVoice(int k) {
    char file[32];
    std::snprintf(file, sizeof file, "kiro_ma_dot%02d.mp3", k);
    return sound(file);
}
