/*
 * Holds one reference on its request, if any, from construction to destruction.
 */
#include "framework/net/VokHttpResponse.h"

#include "framework/net/VokHttpRequest.h"

VokHttpResponse::VokHttpResponse(VokHttpRequest* request) : request_(request) {
    if (request_) request_->retain();
}

VokHttpResponse::~VokHttpResponse() {
    if (request_) request_->release();
}
