/*
 * Holds one reference on the request for the response's whole life; a null request is allowed.
 */
#include "engine/net/HttpResponse.h"

#include "engine/net/HttpRequest.h"

namespace stage {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
    if (request_) request_->release();
}

}  // namespace stage
