/*
 * Manages a request's body copy and its retained call-back target, which is given up after
 * delivery or on destruction.
 */
#include "engine/net/HttpRequest.h"

namespace stage {

HttpRequest::~HttpRequest() {
    releaseTarget();
}

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

void HttpRequest::setRequestData(const char* data, size_t length) {
    if (data && length) {
        data_.assign(data, data + length);
    } else {
        data_.clear();
    }
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    // Retained before the old one is released, so setting the same target again cannot destroy it.
    if (target) target->retain();
    releaseTarget();
    target_ = target;
    selector_ = selector;
}

void HttpRequest::releaseTarget() {
    Ref* target = target_;
    // Cleared first, so a repeated call releases nothing.
    target_ = nullptr;
    if (target) target->release();
}

}  // namespace stage
