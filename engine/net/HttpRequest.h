#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace stage {

class HttpClient;
class HttpResponse;

// Completion call-back of an HTTP request, called on the GL thread.
using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);

// One HTTP request for HttpClient. Fill it in on the GL thread, then send it; the
// client reads it on its worker. The response target is retained until the response
// has been delivered (or the request is destroyed).
class HttpRequest : public Ref {
  public:
    enum class Type { Get, Post, Put, Delete, Unknown };

    // A new request with one reference owned by the caller (release it after send).
    HttpRequest() = default;
    ~HttpRequest() override;
    // Autoreleased request.
    static HttpRequest* create();

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    // Free label handed back with the response.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    // Extra header lines such as "Content-Type: text/plain".
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    // Body for Post and Put (copied).
    void setRequestData(const char* data, size_t length);
    const char* getRequestData() const { return data_.data(); }
    size_t getRequestDataSize() const { return data_.size(); }
    // Target (retained until delivery) and selector called with the response.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    Ref* getTarget() const { return target_; }
    SEL_HttpResponse getSelector() const { return selector_; }
    // Caller's pointer, untouched by the client.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Drops the target reference; the client calls it after delivery. GL thread.
    void releaseTarget();

  private:
    Type type_ = Type::Unknown;
    std::string url_;
    std::string tag_;
    std::vector<std::string> headers_;
    std::vector<char> data_;
    Ref* target_ = nullptr;
    SEL_HttpResponse selector_ = nullptr;
    void* userData_ = nullptr;
};

}  // namespace stage

#define STAGE_HTTPRESPONSE(m) static_cast<stage::SEL_HttpResponse>(&m)
