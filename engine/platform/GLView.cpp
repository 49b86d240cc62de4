#include "engine/platform/GLView.h"

#include <algorithm>

#include "engine/core/Touch.h"
#include "engine/core/TouchDelegate.h"

namespace stage {

GLView* GLView::getInstance() {
    static GLView* view = new GLView();  // lives for the whole process
    return view;
}

GLView::~GLView() {
    for (auto& entry : touches_) entry.second->release();
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    updateFit();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy /*policy*/) {
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    updateFit();
}

void GLView::updateFit() {
    if (designSize_.width <= 0 || designSize_.height <= 0) {
        // No design resolution yet: one point per pixel over the whole frame.
        scaleX_ = scaleY_ = 1;
        viewPort_ = Rect(0, 0, frameSize_.width, frameSize_.height);
        return;
    }
    // Show all: the smaller ratio fits the whole design area; the rest is letterbox.
    float scale =
        std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    scaleX_ = scaleY_ = scale;
    float w = designSize_.width * scale;
    float h = designSize_.height * scale;
    viewPort_ = Rect((frameSize_.width - w) * 0.5f, (frameSize_.height - h) * 0.5f, w, h);
}

Point GLView::convertFrameToDesign(const Point& px) const {
    if (scaleX_ <= 0 || scaleY_ <= 0) return Point(0, 0);
    // The viewport is centred, so its top edge is as far from the frame's top as
    // its bottom edge is from the frame's bottom.
    float top = frameSize_.height - viewPort_.getMaxY();
    float x = (px.x - viewPort_.origin.x) / scaleX_;
    float yFromTop = (px.y - top) / scaleY_;
    float designHeight = designSize_.height > 0 ? designSize_.height : frameSize_.height;
    return Point(x, designHeight - yFromTop);
}

bool GLView::insideDesignArea(const Point& p) const {
    if (designSize_.width <= 0 || designSize_.height <= 0) return true;  // all frame
    return p.x >= 0 && p.x <= designSize_.width && p.y >= 0 && p.y <= designSize_.height;
}

Point GLView::convertDesignToFrame(const Point& pt) const {
    float top = frameSize_.height - viewPort_.getMaxY();
    float designHeight = designSize_.height > 0 ? designSize_.height : frameSize_.height;
    return Point(viewPort_.origin.x + pt.x * scaleX_, top + (designHeight - pt.y) * scaleY_);
}

void GLView::handleTouchesBegin(int n, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::Began, n, ids, xs, ys);
}

void GLView::handleTouchesMove(int n, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::Moved, n, ids, xs, ys);
}

void GLView::handleTouchesEnd(int n, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::Ended, n, ids, xs, ys);
}

void GLView::handleTouchesCancel(int n, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::Cancelled, n, ids, xs, ys);
}

Touch* GLView::getTouch(int id) const {
    auto it = touches_.find(id);
    return it == touches_.end() ? nullptr : it->second;
}

void GLView::cancelAllTouches() {
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (const auto& entry : touches_) {
        Point px = convertDesignToFrame(entry.second->getLocation());
        ids.push_back(entry.first);
        xs.push_back(px.x);
        ys.push_back(px.y);
    }
    if (!ids.empty())
        handleTouches(Phase::Cancelled, static_cast<int>(ids.size()), ids.data(), xs.data(),
                      ys.data());
}

void GLView::handleTouches(Phase phase, int n, const int ids[], const float xs[],
                           const float ys[]) {
    if (n <= 0 || !ids || !xs || !ys) return;
    std::vector<Touch*> batch;
    std::vector<Touch*> finished;
    for (int i = 0; i < n; ++i) {
        Point p = convertFrameToDesign(Point(xs[i], ys[i]));
        auto it = touches_.find(ids[i]);
        Touch* touch = nullptr;
        if (phase == Phase::Began) {
            if (it != touches_.end()) continue;  // already down
            // A finger that comes down in the letterbox touches nothing the player can
            // see: it goes to nobody for its whole life. One that began inside and
            // slides out keeps its real (unclamped) location, so drags still feel right.
            if (!insideDesignArea(p)) continue;
            touch = new Touch();
            touch->setTouchInfo(ids[i], p);
            touches_[ids[i]] = touch;
        } else {
            if (it == touches_.end()) continue;  // never began
            touch = it->second;
            touch->setTouchInfo(ids[i], p);
            if (phase != Phase::Moved) {
                // Keep it alive through the dispatch, then let it go.
                finished.push_back(touch);
                touches_.erase(it);
            }
        }
        batch.push_back(touch);
    }
    // Handlers may end or cancel touches themselves; keep this batch alive meanwhile.
    for (Touch* touch : batch) touch->retain();
    if (!batch.empty()) dispatch(phase, batch);
    for (Touch* touch : batch) touch->release();
    for (Touch* touch : finished) touch->release();
}

void GLView::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    TouchDelegate* dispatcher = touchDelegate_;
    if (!dispatcher) return;
    switch (phase) {
        case Phase::Began:
            dispatcher->touchesBegan(touches);
            break;
        case Phase::Moved:
            dispatcher->touchesMoved(touches);
            break;
        case Phase::Ended:
            dispatcher->touchesEnded(touches);
            break;
        case Phase::Cancelled:
            dispatcher->touchesCancelled(touches);
            break;
    }
}

}  // namespace stage
