#pragma once

#include <string>

// Where the game's pictures, effects and voices lie below the resource root, so that every
// screen names a file the same way. Pure functions; any thread.
class KiroAssetPaths {
  public:
    // "Kiro/images/" + file; file may name a subfolder ("tavi/bnr_top.png").
    static std::string image(const std::string& file);
    // "Kiro/sounds/" + file.
    static std::string sound(const std::string& file);
    // The play screen's spoken number k, two digits: "Kiro/sounds/kiro_ma_dot01.mp3" for 1.
    static std::string numberVoice(int k);
};
