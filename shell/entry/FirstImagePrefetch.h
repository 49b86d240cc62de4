#pragma once

#include <string>

// Decodes the first scene's image on a thread of its own while the host is still creating
// the surface, so the first frame does not wait for the decode. The host starts it;
// the scene that shows the image moves it into the texture cache.
namespace kiro::FirstImagePrefetch {

// Starts decoding the file (a resource name) on the prefetch's own thread, at the caller's
// priority; a second start while one is pending does nothing. Any thread.
void start(const std::string& file);

// Waits for the decode of that file, if one was started, and caches its texture under the
// file's key, as TextureCache::addImage(file) would; nothing when none was started, for
// another file, or when the decode failed (addImage then decodes as usual). GL thread.
void moveIntoTextureCache(const std::string& file);

}  // namespace kiro::FirstImagePrefetch
