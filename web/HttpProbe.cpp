#include "web/HttpProbe.h"

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "engine/net/UrlEscape.h"
#include "framework/net/VokHttpClient.h"
#include "framework/net/VokHttpRequest.h"
#include "framework/net/VokHttpResponse.h"

namespace kiro {

namespace {

// The response target: reports to the page, then goes with the request.
class ProbeListener : public stage::Ref {
  public:
    explicit ProbeListener(int tag) : tag_(tag) {}

    void answered(VokHttpClient*, VokHttpResponse* response) {
        const std::vector<char>& body = *response->getResponseData();
        const std::string text(body.begin(), body.end());
        EM_ASM(
            {
                Module.kiroHttpAnswered($0, {
                    'succeed' : !!$1,
                    'code' : $2,
                    'result' : $3,
                    'error' : UTF8ToString($4),
                    'body' : UTF8ToString($5),
                });
            },
            tag_, response->isSucceed(), response->getResponseCode(), response->getResultCode(),
            response->getErrorBuffer(), text.c_str());
    }

  private:
    int tag_;
};

}  // namespace

void HttpProbe::get(int tag, const std::string& url, int timeoutSeconds) {
    VokHttpClient* client = VokHttpClient::getInstance();
    if (timeoutSeconds > 0) client->setTimeoutForRead(timeoutSeconds);
    auto* listener = new ProbeListener(tag);
    auto* request = new VokHttpRequest();
    request->setUrl(url);
    request->setRequestType(VokHttpRequest::kHttpGet);
    request->setResponseCallback(listener,
                                 static_cast<SEL_VokHttpResponse>(&ProbeListener::answered));
    client->send(request);
    // The request holds both until its answer has been delivered.
    request->release();
    listener->release();
}

}  // namespace kiro

extern "C" {

EMSCRIPTEN_KEEPALIVE void kiro_web_http_get(int tag, const char* url, int timeoutSeconds) {
    kiro::HttpProbe::get(tag, url ? url : "", timeoutSeconds);
}

// The engine's percent-encoding as the framework's services use it; the text stays valid
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* kiro_web_url_escape(const char* text, int unescape) {
    static std::string result;
    const std::string in = text ? text : "";
    result = unescape ? stage::urlUnescape(in) : stage::urlEscape(in);
    return result.c_str();
}

}  // extern "C"
