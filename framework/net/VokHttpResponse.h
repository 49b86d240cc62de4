#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

class VokHttpRequest;

// The answer to one VokHttpRequest, made by the client's worker and handed to the
// request's target on the GL thread. Retains its request until it goes.
class VokHttpResponse : public stage::Ref {
  public:
    // An unfinished answer to the request, which it retains.
    explicit VokHttpResponse(VokHttpRequest* request);
    ~VokHttpResponse() override;

    // The request this answers.
    VokHttpRequest* getHttpRequest() const { return request_; }
    // True only when the transfer completed with status 200.
    bool isSucceed() const { return succeed_; }
    // Body bytes as received.
    std::vector<char>* getResponseData() { return &responseData_; }
    // Raw header bytes as received, every header line in order.
    std::vector<char>* getResponseHeader() { return &responseHeader_; }
    // HTTP status, -1 when none was obtained.
    int getResponseCode() const { return responseCode_; }
    // libcurl's text when the request failed; empty for a plain status other than 200.
    const char* getErrorBuffer() const { return errorBuffer_.c_str(); }
    // libcurl's result code of the setup or transfer (CURLcode; 0 when it completed),
    // so callers can tell a timeout from a refused connection without reading the text.
    int getResultCode() const { return resultCode_; }

    // Filled in by the worker.
    void setSucceed(bool succeed) { succeed_ = succeed; }
    // Sets the HTTP status.
    void setResponseCode(int code) { responseCode_ = code; }
    // Sets libcurl's error text.
    void setErrorBuffer(const std::string& text) { errorBuffer_ = text; }
    // Sets libcurl's result code.
    void setResultCode(int code) { resultCode_ = code; }

  private:
    VokHttpRequest* request_;
    bool succeed_ = false;
    std::vector<char> responseData_;
    std::vector<char> responseHeader_;
    int responseCode_ = -1;
    std::string errorBuffer_;
    int resultCode_ = 0;
};
