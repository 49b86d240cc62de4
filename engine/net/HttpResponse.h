#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace stage {

class HttpRequest;

// The answer to one HttpRequest, built by the client's worker and handed to the
// request's target on the GL thread. Retains its request.
class HttpResponse : public Ref {
  public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }
    // True when the transfer completed with a 2xx HTTP status.
    bool isSucceed() const { return succeed_; }
    // HTTP status, or -1 when no answer arrived (connect failure, timeout).
    long getResponseCode() const { return responseCode_; }
    // Body bytes as received.
    std::vector<char>* getResponseData() { return &data_; }
    // Raw header lines as received.
    std::vector<char>* getResponseHeader() { return &header_; }
    // libcurl's message when the transfer failed, else empty.
    const char* getErrorBuffer() const { return error_.c_str(); }
    // Why no answer arrived, for code that must tell failures apart (the message is for
    // people): None when an answer came (its status says the rest).
    enum class Failure { None, TimedOut, Other };
    Failure getFailure() const { return failure_; }

    // Filled in by the client's worker.
    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setErrorBuffer(const std::string& error) { error_ = error; }
    void setFailure(Failure failure) { failure_ = failure; }

  private:
    HttpRequest* request_;
    bool succeed_ = false;
    long responseCode_ = -1;
    std::vector<char> data_;
    std::vector<char> header_;
    std::string error_;
    Failure failure_ = Failure::None;
};

}  // namespace stage
