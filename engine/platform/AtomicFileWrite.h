#pragma once

#include <string>

namespace stage {

// Replacing a file as a whole: the bytes go to a temporary file beside it, which is made
// durable and renamed over the old one, so a crash, a kill or a full disk leaves either
// the old file or the new one, never a mixture. The temporary is named after the file:
// its name, a dot and six letters and digits.

// Writes bytes to path that way. The new file keeps the old one's permissions; a first
// file is private (0600). False when any step fails; the old file is then untouched and
// no temporary is left behind. Any thread; one writer per path at a time.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Removes the temporaries that writes to path left when their process was killed (only
// regular files of that naming). Call it while no write to path is under way.
void removeStaleAtomicWriteTemporaries(const std::string& path);

}  // namespace stage
