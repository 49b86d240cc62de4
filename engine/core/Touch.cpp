/*
 * Keeps a finger's start, previous and current positions with a bottom-left origin, and converts
 * them to a top-left origin when asked.
 */
#include "engine/core/Touch.h"

#include "engine/core/WinSize.h"

namespace stage {

Touch* Touch::create() {
    auto* touch = new Touch();
    touch->autorelease();
    return touch;
}

void Touch::setTouchInfo(int id, const Point& designLocation) {
    id_ = id;
    if (!hasStart_) {
        start_ = previous_ = location_ = designLocation;
        hasStart_ = true;
        return;
    }
    // Must run before location_ is overwritten, or getDelta() would be zero.
    previous_ = location_;
    location_ = designLocation;
}

void Touch::setTouchInfo(int id, const Point& location, const Point& previous, const Point& start) {
    id_ = id;
    location_ = location;
    previous_ = previous;
    start_ = start;
    // Makes a later two-argument call extend this history instead of restarting it.
    hasStart_ = true;
}

namespace {

// Design points from the bottom left to the top left (the same flip as Director::convertToGL).
Point flipped(const Point& p) {
    // At height 480, y 100 becomes 380. The height is read at each call.
    return Point(p.x, WinSize::get().height - p.y);
}

}  // namespace

Point Touch::getLocationInView() const {
    return flipped(location_);
}

Point Touch::getPreviousLocationInView() const {
    return flipped(previous_);
}

Point Touch::getStartLocationInView() const {
    return flipped(start_);
}

}  // namespace stage
