#pragma once

#include <string>

namespace kiro {

// What the page remembers from one visit to the next: whether M left the sound muted, as
// the desktop window remembers it. A setting of the host, in the data folder's
// page.properties (key=value lines, # comments, as the desktop's file), not a key of the
// game's user defaults. Main browser thread.
class PageSettings {
  public:
    // Whether the last visit left the sound muted; false when nothing was kept or the
    // file cannot be read.
    static bool loadMuted(const std::string& dataDirectory);
    // Keeps the mute; false when the folder cannot be written (the old file stays).
    static bool saveMuted(const std::string& dataDirectory, bool muted);
};

}  // namespace kiro
