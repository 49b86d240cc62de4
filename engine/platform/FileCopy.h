#pragma once

#include <string>

namespace stage {

// Copies exactly the source's bytes into the target, created or truncated; true only when
// all of them were read and written and the target closed cleanly. A source that is not a
// readable regular file, or that is the target itself, gives false before the target is
// touched. Any thread.
bool copyFile(const std::string& source, const std::string& target);

}  // namespace stage
