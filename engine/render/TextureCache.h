#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/render/UploadBudget.h"

namespace stage {

class Image;
class WorkerPool;

// Textures by key (the full path through FileUtils). The cache retains its
// textures; removing one only drops the cache's reference: the texture stays alive for
// the sprites that hold it, and a later addImage() of its file takes it back (cached
// again) instead of decoding the file anew. A file is decoded again only once no texture
// of it is alive in the default pixel format.
//
// Files can be decoded ahead on the cache's worker threads (preload, prefetch); the
// textures are always made on the GL thread. The decodes under way count in the engine's
// BackgroundWork. GL thread only, except getDecodeWorkers (debug builds check).
class TextureCache {
  public:
    static TextureCache* getInstance();
    // The threads that decode files ahead, shared by every cache and joined at exit: up to
    // four, one fewer than the CPUs the process may use (WorkerPool::threadCountFor), at a
    // priority below the frame's. Others may post file reads and decodes to them (never GL
    // work). Any thread.
    static WorkerPool& getDecodeWorkers();
    // Drops every cached texture and the cache itself (decodes under way finish on their
    // worker threads, which are shared by every cache and joined at exit).
    static void destroyInstance();

    // The texture for a file, loaded on first use in the default pixel format;
    // null when the file is missing or cannot be decoded. A file being decoded ahead
    // is waited for (or decoded here if no worker has started on it yet).
    Texture2D* addImage(const std::string& path);
    // Caches a texture made from an image under the given key (a cached key wins).
    Texture2D* addImage(Image* image, const std::string& key);

    // Caches the textures of the files before a screen is built: the files neither
    // cached, alive nor being decoded already are read and decoded in parallel on the
    // worker threads, and their textures are made here, in the given order, before it
    // returns. The textures are those addImage() would make; a file that cannot be read
    // or decoded is left out, and addImage() then returns null for it as before.
    void preload(const std::vector<std::string>& paths);
    // As preload(), but returns at once: each file is decoded on a worker thread and its
    // texture made on the GL thread at the start of a later frame, or by addImage() or
    // preload() if they need it first. For the next screen's images while this one shows.
    void prefetch(const std::vector<std::string>& paths);
    // As prefetch(), but the textures are made only when addImage() or preload() asks for
    // them, or a later prefetch() of the files: until then the cache holds no texture for
    // the files, only their pixels (decoded even for a live texture, which may be gone when
    // they are asked for; taking the live one drops them). For the next screen's images after the
    // cache was emptied for it, or long before the screen that leads to it.
    void predecode(const std::vector<std::string>& paths);
    // preload(), prefetch() and predecode() decode for the default pixel format of the
    // moment they are called.

    // The cached texture for a path or key, or null.
    Texture2D* textureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Also drops the decodes ahead whose textures are not made yet.
    void removeAllTextures();
    // Removes cached textures nobody else holds.
    void removeUnusedTextures();
    // In a new context, the old one gone: rebuilds every GPU resource (the shaders and
    // every live texture, cached or not) through GpuResourceRegistry::contextRecreated().
    void reloadAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

  private:
    struct Decoded;
    struct Decode;

    TextureCache();
    ~TextureCache();
    std::string keyFor(const std::string& path) const;
    // A live texture of the file in the default pixel format, or null.
    Texture2D* liveTextureOf(const std::string& key) const;
    // The cached texture of the key, or a live one taken back into the cache; else null.
    Texture2D* cachedOrLive(const std::string& key);
    void decodeAhead(const std::vector<std::string>& paths, bool deliverNextFrames);
    // Queues the decoding of a file that is neither cached, alive nor queued already.
    void startDecode(const std::string& key, bool deliverNextFrame);
    // Turns a decode asked for by predecode() into one of prefetch().
    static void deliverWhenDone(const std::string& key, const std::shared_ptr<Decode>& decode);
    // Makes the texture of a prefetched file at the start of a frame, within the frame's
    // upload budget (at least one a frame).
    static void deliver(const std::shared_ptr<Decode>& decode, const std::string& key);
    // Whether a decode of the key in the current default pixel format is queued.
    bool hasDecode(const std::string& key) const;
    // Waits for (or does) the queued decode of the key and caches its texture.
    Texture2D* finishDecode(const std::string& key);
    // Makes and caches the texture of a decoded file; null when it was not decoded.
    Texture2D* cacheDecoded(const std::string& key, const Decoded& decoded,
                            Texture2D::PixelFormat format);

    std::map<std::string, Texture2D*> textures_;
    std::map<std::string, std::shared_ptr<Decode>> decodes_;
    // The prefetched textures made in this frame and the GL thread's time they took.
    UploadBudget uploadBudget_;
};

}  // namespace stage
