// A GET on the threaded HTTP client, answered on the GL thread.
#include <string>

#include "engine/base/Ref.h"
#include "framework/net/VokHttpClient.h"
#include "framework/net/VokHttpRequest.h"
#include "framework/net/VokHttpResponse.h"

class WeatherFetcher : public stage::Ref {
  public:
    void fetch(const std::string& url) {
        VokHttpRequest* request = new VokHttpRequest();
        request->setRequestType(VokHttpRequest::kHttpGet);
        request->setUrl(url);
        request->setHeaders({"Accept: application/json"});
        // The request retains this fetcher until its answer has been delivered.
        request->setResponseCallback(this, VOK_HTTPRESPONSE(WeatherFetcher::onAnswer));
        VokHttpClient::getInstance()->send(request);
        request->release();
    }

    // GL thread. Retain the response to keep it past this call.
    void onAnswer(VokHttpClient* client, VokHttpResponse* response) {
        (void)client;
        if (!response->isSucceed()) {
            // Status other than 200 (getResponseCode) or a failed transfer (getErrorBuffer).
            failures_++;
            return;
        }
        const std::vector<char>& body = *response->getResponseData();
        lastAnswer_.assign(body.begin(), body.end());
    }

    const std::string& lastAnswer() const { return lastAnswer_; }
    int failures() const { return failures_; }

  private:
    std::string lastAnswer_;
    int failures_ = 0;
};
