// Counts the <picture> elements of an XML file on the loaders' worker thread.
#include <atomic>
#include <string>

#include "engine/scene/Node.h"
#include "framework/net/VokXMLLoader.h"

class PictureCounter : public stage::Node {
  public:
    void count(const std::string& path) {
        auto* loader = new VokLib::VokXMLLoader();
        loader->setCallbackTarget(this);
        loader->setStartElement(STAGE_CALLFUNCND(PictureCounter::onStartElement));
        loader->setCompleteEventListener(STAGE_CALLFUNCO(PictureCounter::onLoaded));
        loader->setErrorEventListener(STAGE_CALLFUNCO(PictureCounter::onFailed));
        // The loader keeps itself alive until its listener has run.
        loader->xmlloadAsync(path);
        loader->release();
    }

    // Worker thread: touch no engine object here, only this counter's own fields.
    void onStartElement(stage::Node* loader, void* data) {
        (void)loader;
        const auto* element = static_cast<VokLib::elementvalue*>(data);
        if (element->name == "picture") pictures_++;
    }

    // GL thread, on a frame after the parse.
    void onLoaded(stage::Ref* loader) {
        (void)loader;
        done_ = true;
    }
    void onFailed(stage::Ref* loader) {
        failedPath_ = static_cast<VokLib::VokXMLLoader*>(loader)->getPath();
    }

    int pictures() const { return pictures_; }
    bool isDone() const { return done_; }
    const std::string& failedPath() const { return failedPath_; }

  private:
    std::atomic<int> pictures_{0};
    bool done_ = false;
    std::string failedPath_;
};
