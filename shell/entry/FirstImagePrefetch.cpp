#include "shell/entry/FirstImagePrefetch.h"

#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>

#include "engine/base/RefPtr.h"
#include "engine/base/WorkerPool.h"
#include "engine/core/BackgroundWork.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace kiro::FirstImagePrefetch {

namespace {

struct Pending {
    std::string file;
    std::string key;
    std::future<stage::RefPtr<stage::Image>> image;
};

std::mutex& pendingMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

// Never destroyed at exit, on purpose: a decode still running while exit() runs static
// destructors would otherwise touch a destroyed future.
std::unique_ptr<Pending>& pending() {
    static auto* instance = new std::unique_ptr<Pending>();
    return *instance;
}

// The first frame waits for this decode, which runs beside the surface's creation and the
// JVM's own start: so not on the texture cache's decode workers, whose priority is below
// the frame's (there it lost up to a tenth of a second's start to the JVM's threads), but
// on a thread of its own at the caller's priority, joined at exit. Its decode counts in
// BackgroundWork until it is done. Never destroyed, as pending().
struct FirstImageWorker {
    FirstImageWorker()
        : pool(1),
          registration(
              stage::BackgroundWork::add({[this] { return pool.getPendingCount(); }, nullptr})) {}

    stage::WorkerPool pool;
    stage::BackgroundWork::Registration registration;
};

stage::WorkerPool& firstImageWorker() {
    static auto* worker = [] {
        auto* created = new FirstImageWorker();
        std::atexit([] { firstImageWorker().shutdown(); });
        return created;
    }();
    return worker->pool;
}

}  // namespace

void start(const std::string& file) {
    std::lock_guard<std::mutex> lock(pendingMutex());
    if (pending() || file.empty()) return;
    auto next = std::make_unique<Pending>();
    next->file = file;
    next->key = stage::FileUtils::getInstance()->fullPathForFilename(file);
    // A decode that fails (out of memory included) gives no image, and the scene then
    // decodes as usual.
    auto decode = std::make_shared<std::packaged_task<stage::RefPtr<stage::Image>()>>(
        [key = next->key]() -> stage::RefPtr<stage::Image> {
            stage::RefPtr<stage::Image> image(new stage::Image());
            image->release();  // the RefPtr holds the only reference
            if (!image->initWithFile(key)) image = nullptr;
            return image;
        });
    next->image = decode->get_future();
    firstImageWorker().post([decode] { (*decode)(); });
    pending() = std::move(next);
}

void moveIntoTextureCache(const std::string& file) {
    std::unique_ptr<Pending> taken;
    {
        std::lock_guard<std::mutex> lock(pendingMutex());
        if (!pending() || pending()->file != file) return;
        taken = std::move(pending());
    }
    stage::RefPtr<stage::Image> image;
    try {
        image = taken->image.get();
    } catch (...) {
        return;  // the decode threw: addImage decodes as usual
    }
    // A new resource root since the start names another file.
    if (!image || stage::FileUtils::getInstance()->fullPathForFilename(file) != taken->key) return;
    stage::TextureCache* cache = stage::TextureCache::getInstance();
    if (cache->textureForKey(taken->key)) return;
    // Named after its file, as a texture loaded from it: a reload after a context loss
    // and the scene dump see the same as without the head start.
    if (stage::Texture2D* texture = cache->addImage(image.get(), taken->key))
        texture->setPath(taken->key);
}

}  // namespace kiro::FirstImagePrefetch
