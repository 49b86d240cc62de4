#include "engine/core/Touch.h"

#include "engine/director/Director.h"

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
    previous_ = location_;
    location_ = designLocation;
}

void Touch::setTouchInfo(int id, const Point& location, const Point& previous, const Point& start) {
    id_ = id;
    location_ = location;
    previous_ = previous;
    start_ = start;
    hasStart_ = true;
}

Point Touch::getLocationInView() const {
    return Director::getInstance()->convertToGL(location_);
}

Point Touch::getPreviousLocationInView() const {
    return Director::getInstance()->convertToGL(previous_);
}

Point Touch::getStartLocationInView() const {
    return Director::getInstance()->convertToGL(start_);
}

}  // namespace stage
