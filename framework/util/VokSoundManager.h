#pragma once

#include <string>

#include "framework/util/SoundManagerCore.h"

// The framework's sound manager: a thin wrapper of the engine's audio engine that
// remembers the background music it last started or preloaded (so a theme that is
// already playing is not restarted) and one current effect (so it can cut off its
// predecessor). The operations and the singleton are SoundManagerCore's; effects may
// also loop, and their lengths come from the device bridge. GL thread only; created
// lazily without locking.
class VokSoundManager : public SoundManagerCore<VokSoundManager> {
  public:
    // Plays the effect, looping or not; its sound id.
    unsigned playEffect(std::string path, bool loop);
    unsigned playEffect(std::string path);  // not looping
    // The file's play length in seconds, as the device bridge measures it.
    float getEffectsLengthWithFilePath(std::string path);

  private:
    friend class SoundManagerCore<VokSoundManager>;
    VokSoundManager() = default;
    ~VokSoundManager() override = default;
};
