/*
 * Keeps the body bytes of one HTTP transfer and holds a reference on each callback target until
 * that target is replaced, released or the request is destroyed.
 */
#include "framework/net/VokHttpRequest.h"

VokHttpRequest::~VokHttpRequest() {
    releaseTargets();
}

VokHttpRequest* VokHttpRequest::create() {
    auto* request = new VokHttpRequest();
    request->autorelease();
    return request;
}

void VokHttpRequest::setRequestData(const char* data, size_t length) {
    if (data && length)
        requestData_.assign(data, data + length);
    else
        requestData_.clear();
}

void VokHttpRequest::setResponseCallback(stage::Ref* target, SEL_VokHttpResponse selector) {
    // Retaining before releasing keeps an object alive when it is set again as its own
    // replacement.
    if (target) target->retain();
    if (target_) target_->release();
    target_ = target;
    selector_ = selector;
}

void VokHttpRequest::setProgressCallback(stage::Ref* target, SEL_VokHttpProgress selector) {
    if (target) target->retain();
    if (progressTarget_) progressTarget_->release();
    progressTarget_ = target;
    progressSelector_ = selector;
}

void VokHttpRequest::releaseTargets() {
    // Members are cleared before any release, so code run by a release sees null, and the
    // destructor's later call does nothing.
    stage::Ref* target = target_;
    stage::Ref* progressTarget = progressTarget_;
    target_ = nullptr;
    progressTarget_ = nullptr;
    if (target) target->release();
    if (progressTarget) progressTarget->release();
}
