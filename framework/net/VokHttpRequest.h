#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

class VokHttpClient;
class VokHttpRequest;
class VokHttpResponse;

// Response call-back: called on the GL thread with the client and the response. The
// response is released right after the call; retain it to keep it.
using SEL_VokHttpResponse = void (stage::Ref::*)(VokHttpClient*, VokHttpResponse*);
// Progress call-back: called on the client's worker thread during the transfer with the
// request and the download total, bytes downloaded, upload total and bytes uploaded (0
// while unknown). It must not touch engine objects.
using SEL_VokHttpProgress = void (stage::Ref::*)(VokHttpRequest*, double, double, double, double);

// One request for VokHttpClient. Fill it in on the GL thread, then send it; from then on
// the client's worker reads it, so leave it unchanged until its response arrives. Both
// targets are retained by the request until its response has been delivered (or dropped),
// so a target released by its owner meanwhile is never called after it is gone.
class VokHttpRequest : public stage::Ref {
  public:
    // The request types, as setRequestType takes them.
    enum Type { kHttpGet = 0, kHttpPost = 1, kHttpPut = 2, kHttpDelete = 3 };

    // A new request with one reference owned by the caller (release it after send).
    VokHttpRequest() = default;
    ~VokHttpRequest() override;
    // Autoreleased request.
    static VokHttpRequest* create();

    // 0 GET, 1 POST, 2 PUT, 3 DELETE; any other value performs no transfer.
    void setRequestType(int type) { requestType_ = type; }
    // The request type.
    int getRequestType() const { return requestType_; }
    // The URL to fetch: http or https (so are redirects, at most 10).
    void setUrl(const std::string& url) { url_ = url; }
    // The URL.
    const std::string& getUrl() const { return url_; }
    // Body sent by POST and PUT (copied).
    void setRequestData(const char* data, size_t length);
    // The body.
    const std::vector<char>& getRequestData() const { return requestData_; }
    // Extra header lines, each complete ("Name: value"), sent in this order.
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    // The extra header lines.
    const std::vector<std::string>& getHeaders() const { return headers_; }

    // Who receives the response: selector on target (retained from send until delivery).
    void setResponseCallback(stage::Ref* target, SEL_VokHttpResponse selector);
    // The response target, or null.
    stage::Ref* getTarget() const { return target_; }
    // The response selector, or null.
    SEL_VokHttpResponse getSelector() const { return selector_; }
    // Who receives progress reports on the worker thread: selector on target (retained as the
    // response target is).
    void setProgressCallback(stage::Ref* target, SEL_VokHttpProgress selector);
    // The progress target, or null.
    stage::Ref* getProgressTarget() const { return progressTarget_; }
    // The progress selector, or null.
    SEL_VokHttpProgress getProgressSelector() const { return progressSelector_; }

    // Lets go of both targets; the client calls it on the GL thread once the response
    // has been delivered or dropped.
    void releaseTargets();

  private:
    int requestType_ = kHttpGet;
    std::string url_;
    std::vector<char> requestData_;
    std::vector<std::string> headers_;
    stage::Ref* target_ = nullptr;
    SEL_VokHttpResponse selector_ = nullptr;
    stage::Ref* progressTarget_ = nullptr;
    SEL_VokHttpProgress progressSelector_ = nullptr;
};

// Casts a member function of a Ref subclass to SEL_VokHttpResponse.
#define VOK_HTTPRESPONSE(m) static_cast<SEL_VokHttpResponse>(&m)
// Casts a member function of a Ref subclass to SEL_VokHttpProgress.
#define VOK_HTTPPROGRESS(m) static_cast<SEL_VokHttpProgress>(&m)
