#include "engine/render/TextureCache.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/WorkerPool.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/GLThread.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GpuResourceRegistry.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace stage {

namespace {

TextureCache* gCache = nullptr;

// How much of a frame the GL thread gives to making prefetched textures (the upload to GL,
// and the 16-bit packing of the sheets that ask for it) before it leaves the rest for the
// next frame. A frame is 16.7 ms; on one CPU the GL rasteriser's fill of the frame (up to
// 10 ms for a full screen of sheets) shares it, so 3 ms leaves the frame its time while a
// screen's few sheets still arrive within a handful of frames. Wall time on the GL thread,
// which is what the frame's deadline is made of.
constexpr UploadBudget::Duration kUploadBudgetPerFrame = std::chrono::milliseconds(3);

// The decode threads and their place on the BackgroundWork list.
struct DecodeWorkers {
    DecodeWorkers()
        : pool(WorkerPool::threadCountFor(4), WorkerPool::Priority::Background),
          registration(BackgroundWork::add({[this] { return pool.getPendingCount(); }, nullptr})) {}

    WorkerPool pool;
    BackgroundWork::Registration registration;
};

}  // namespace

// Started on first use. Up to four, enough to decode a screen's few large images side by
// side; never more than the CPUs the process may use less the GL thread's, and below the
// frame's priority, so that decoding ahead does not delay frames on a small machine. The
// pool lives as long as the process (caches come and go in tests); its threads finish
// their work and are joined at exit.
WorkerPool& TextureCache::getDecodeWorkers() {
    static DecodeWorkers* workers = [] {
        auto* created = new DecodeWorkers();
        std::atexit([] { getDecodeWorkers().shutdown(); });
        return created;
    }();
    return workers->pool;
}

// A file's pixels, or for a 16-bit texture its texels packed already; neither when the file
// could not be decoded.
struct TextureCache::Decoded {
    std::unique_ptr<Image> image;
    std::vector<unsigned short> texels;
    int width = 0, height = 0;

    // Reads and decodes the file for a texture of the format. Any thread.
    static Decoded of(const std::string& path, Texture2D::PixelFormat format) {
        Decoded d;
        try {
            d.image = std::make_unique<Image>();
            if (!d.image->initWithFile(path)) {
                d.image.reset();
            } else if (format == Texture2D::PixelFormat::RGBA4444) {
                // Packed where it was decoded, so that the GL thread only uploads; the
                // texels take half the pixels' memory until then.
                d.texels = Texture2D::packRgba4444(*d.image);
                d.width = d.image->getWidth();
                d.height = d.image->getHeight();
                d.image.reset();
            }
        } catch (...) {
            // Out of memory: the same as a file that cannot be decoded.
            d = Decoded();
        }
        return d;
    }
};

// One file decoded ahead. The worker that starts it, or the GL thread when it needs
// the file before any worker got to it, claims it under the mutex, so each file is
// decoded once.
struct TextureCache::Decode {
    enum class State { Queued, Running, Done };
    std::mutex mutex;
    std::condition_variable done;
    State state = State::Queued;
    Texture2D::PixelFormat format;  // the default when the decode was asked for
    Decoded decoded;
    // Whether its texture is made at the start of a frame once it is decoded (prefetch),
    // rather than when asked for (predecode); a prefetch of a file being predecoded sets it.
    bool deliverWhenDone = false;
};

TextureCache* TextureCache::getInstance() {
    STAGE_ASSERT_GL_THREAD();
    if (!gCache) gCache = new TextureCache();
    return gCache;
}

void TextureCache::destroyInstance() {
    STAGE_ASSERT_GL_THREAD();
    delete gCache;
    gCache = nullptr;
}

TextureCache::TextureCache() : uploadBudget_(kUploadBudgetPerFrame) {}

TextureCache::~TextureCache() {
    // Decodes under way finish on their workers; their pixels are dropped.
    decodes_.clear();
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::liveTextureOf(const std::string& key) const {
    const Texture2D::PixelFormat format = Texture2D::getDefaultAlphaPixelFormat();
    for (Texture2D* live : Texture2D::liveTextures())
        if (live->getPath() == key && live->getPixelFormat() == format && live->getName() != 0)
            return live;
    return nullptr;
}

Texture2D* TextureCache::cachedOrLive(const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    // A texture of this file that is still alive (held by sprites after the game removed
    // it from the cache) is taken back rather than decoded again; pixels decoded ahead
    // for it are not needed any more.
    Texture2D* live = liveTextureOf(key);
    if (!live) return nullptr;
    live->retain();
    textures_[key] = live;
    if (hasDecode(key)) decodes_.erase(key);
    return live;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    STAGE_ASSERT_GL_THREAD();
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    if (Texture2D* texture = cachedOrLive(key)) return texture;
    if (hasDecode(key)) return finishDecode(key);
    auto* texture = new Texture2D();
    if (!texture->initWithFile(key)) {
        texture->release();
        return nullptr;
    }
    textures_[key] = texture;  // the cache keeps the creation reference
    return texture;
}

void TextureCache::preload(const std::vector<std::string>& paths) {
    STAGE_ASSERT_GL_THREAD();
    std::vector<std::string> keys;
    keys.reserve(paths.size());
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        std::string key = keyFor(path);
        if (cachedOrLive(key)) continue;
        if (!decodes_.count(key)) startDecode(key, false);
        keys.push_back(std::move(key));
    }
    // In order, each as soon as it is decoded, while the workers go on with the rest.
    for (const std::string& key : keys)
        if (hasDecode(key)) finishDecode(key);
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
    decodeAhead(paths, true);
}

void TextureCache::predecode(const std::vector<std::string>& paths) {
    decodeAhead(paths, false);
}

void TextureCache::decodeAhead(const std::vector<std::string>& paths, bool deliverNextFrames) {
    STAGE_ASSERT_GL_THREAD();
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        std::string key = keyFor(path);
        // A live texture is left where it is: the screen's own load takes it back. Pixels
        // asked for ahead are decoded all the same: the texture may be gone by the time
        // they are needed (a retried picture is built while the last one still shows).
        if (textures_.count(key) || (deliverNextFrames && liveTextureOf(key))) continue;
        auto it = decodes_.find(key);
        if (it == decodes_.end()) {
            startDecode(key, deliverNextFrames);
        } else if (deliverNextFrames && hasDecode(key)) {
            // Pixels decoded ahead for this format: their texture is made at a frame now.
            deliverWhenDone(key, it->second);
        }
    }
}

void TextureCache::deliverWhenDone(const std::string& key, const std::shared_ptr<Decode>& decode) {
    // Under the decode's lock, so that either its worker sees the flag when it finishes or
    // this sees it finished, never neither.
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(decode->mutex);
        if (decode->deliverWhenDone) return;
        decode->deliverWhenDone = true;
        done = decode->state == Decode::State::Done;
    }
    if (done) Scheduler::getMain()->performOnMainThread([decode, key] { deliver(decode, key); });
}

void TextureCache::startDecode(const std::string& key, bool deliverNextFrame) {
    auto decode = std::make_shared<Decode>();
    decode->format = Texture2D::getDefaultAlphaPixelFormat();
    decode->deliverWhenDone = deliverNextFrame;
    decodes_[key] = decode;
    // Taken here, on the GL thread: a worker only queues on it.
    Scheduler* scheduler = Scheduler::getMain();
    getDecodeWorkers().post([decode, key, scheduler] {
        {
            std::lock_guard<std::mutex> lock(decode->mutex);
            if (decode->state != Decode::State::Queued) return;  // the GL thread took it
            decode->state = Decode::State::Running;
        }
        // File read and PNG/JPEG decoding only: the texture is made on the GL thread.
        // Whatever happens, the decode ends Done, so that nobody waits for it for ever.
        Decoded decoded = Decoded::of(key, decode->format);
        bool deliverNow = false;
        {
            std::lock_guard<std::mutex> lock(decode->mutex);
            decode->decoded = std::move(decoded);
            decode->state = Decode::State::Done;
            deliverNow = decode->deliverWhenDone;
        }
        decode->done.notify_all();
        if (deliverNow) scheduler->performOnMainThread([decode, key] { deliver(decode, key); });
    });
}

void TextureCache::deliver(const std::shared_ptr<Decode>& decode, const std::string& key) {
    // Nothing to do when someone needed the texture sooner, or the cache is gone.
    if (!gCache) return;
    auto it = gCache->decodes_.find(key);
    if (it == gCache->decodes_.end() || it->second != decode) return;
    // Uploads until the frame's budget is spent, so that a screen's sheets decoded together
    // do not all land in one frame: the rest wait for the next (functions queued for a
    // frame run in order, so the new frame queued with a frame's first upload starts the
    // budget afresh before them).
    Scheduler* scheduler = Scheduler::getMain();
    UploadBudget& budget = gCache->uploadBudget_;
    if (!budget.mayUpload()) {
        scheduler->performOnMainThread([decode, key] { deliver(decode, key); });
        return;
    }
    if (budget.getUploadCount() == 0) {
        scheduler->performOnMainThread([] {
            if (gCache) gCache->uploadBudget_.startFrame();
        });
    }
    const auto start = std::chrono::steady_clock::now();
    gCache->finishDecode(key);
    budget.spend(std::chrono::steady_clock::now() - start);
}

Texture2D* TextureCache::finishDecode(const std::string& key) {
    auto it = decodes_.find(key);
    if (it == decodes_.end()) return nullptr;
    std::shared_ptr<Decode> decode = std::move(it->second);
    decodes_.erase(it);
    std::unique_lock<std::mutex> lock(decode->mutex);
    if (decode->state == Decode::State::Queued) {
        // No worker has started on it: decoding here beats waiting behind the others.
        decode->state = Decode::State::Running;
        lock.unlock();
        return cacheDecoded(key, Decoded::of(key, decode->format), decode->format);
    }
    decode->done.wait(lock, [&decode] { return decode->state == Decode::State::Done; });
    Decoded decoded = std::move(decode->decoded);
    lock.unlock();
    return cacheDecoded(key, decoded, decode->format);
}

bool TextureCache::hasDecode(const std::string& key) const {
    // One asked for in another pixel format does not count (it arrives later as such).
    auto it = decodes_.find(key);
    return it != decodes_.end() && it->second->format == Texture2D::getDefaultAlphaPixelFormat();
}

Texture2D* TextureCache::cacheDecoded(const std::string& key, const Decoded& decoded,
                                      Texture2D::PixelFormat format) {
    if (!decoded.image && decoded.texels.empty()) return nullptr;
    // An image added under the key meanwhile wins, as it would in addImage().
    if (Texture2D* texture = cachedOrLive(key)) return texture;
    auto* texture = new Texture2D();
    const bool made = decoded.image ? texture->initWithDecodedFile(key, *decoded.image, format)
                                    : texture->initWithPackedFile(key, decoded.texels,
                                                                  decoded.width, decoded.height);
    if (!made) {
        texture->release();
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    STAGE_ASSERT_GL_THREAD();
    if (!image || key.empty()) return nullptr;
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    STAGE_ASSERT_GL_THREAD();
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    STAGE_ASSERT_GL_THREAD();
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    STAGE_ASSERT_GL_THREAD();
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(keyFor(key));
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    STAGE_ASSERT_GL_THREAD();
    // The workers finish those under way; their pixels are dropped.
    decodes_.clear();
    auto textures = std::move(textures_);
    textures_.clear();
    for (auto& entry : textures) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    STAGE_ASSERT_GL_THREAD();
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::reloadAllTextures() {
    STAGE_ASSERT_GL_THREAD();
    GpuResourceRegistry::getInstance().contextRecreated();
}

}  // namespace stage
