#pragma once

#include <string>

#include "framework/util/SoundManagerCore.h"

// The game's single entry to sound: a thin wrapper of the engine's audio engine that
// remembers the background music it last started or preloaded (so a theme that is
// already playing is not restarted) and one current effect (so it can cut off its
// predecessor). The operations and the singleton are SoundManagerCore's; effect
// lengths are always 0. GL thread only; created lazily without locking.
class KiroSoundManager : public SoundManagerCore<KiroSoundManager> {
  public:
    // Always 0: no file is examined.
    float getEffectsLengthWithFilePath(std::string path);

  private:
    friend class SoundManagerCore<KiroSoundManager>;
    KiroSoundManager() = default;
    ~KiroSoundManager() override = default;
};
