#include "framework/net/CURLRaii.h"

#include "engine/net/CurlSafety.h"
#include "framework/net/VokHttpClient.h"
#include "framework/net/VokHttpRequest.h"

CURLRaii::CURLRaii(const Limits& limits) : limits_(limits), curl_(curl_easy_init()) {}

CURLRaii::~CURLRaii() {
    if (curl_) curl_easy_cleanup(curl_);
    if (headers_) curl_slist_free_all(headers_);
}

bool CURLRaii::init(VokHttpRequest* request, curl_write_callback writer, void* sink,
                    curl_write_callback headerWriter, void* headerSink) {
    request_ = request;
    limits_.errorBuffer[0] = '\0';
    if (!curl_ || !request) {
        result_ = CURLE_FAILED_INIT;
        return false;
    }
    if (!set(CURLOPT_ERRORBUFFER, limits_.errorBuffer)) return false;
    if (!set(CURLOPT_TIMEOUT, limits_.readTimeout)) return false;
    if (!set(CURLOPT_CONNECTTIMEOUT, limits_.connectTimeout)) return false;
    // No signals, only the web, a bounded number of redirects, TLS verification on.
    result_ = stage::setSafeTransferOptions(curl_);
    if (result_ != CURLE_OK) return false;
    if (!request->getHeaders().empty()) {
        for (const std::string& line : request->getHeaders()) {
            curl_slist* grown = curl_slist_append(headers_, line.c_str());
            if (!grown) {
                result_ = CURLE_OUT_OF_MEMORY;
                return false;
            }
            headers_ = grown;
        }
        if (!set(CURLOPT_HTTPHEADER, headers_)) return false;
    }
    if (!set(CURLOPT_URL, request->getUrl().c_str())) return false;
    if (!set(CURLOPT_WRITEFUNCTION, writer) || !set(CURLOPT_WRITEDATA, sink)) return false;
    if (!set(CURLOPT_HEADERFUNCTION, headerWriter) || !set(CURLOPT_HEADERDATA, headerSink))
        return false;
    // An answer larger than the client keeps is refused before its body arrives, when the
    // server announces its length (libcurl takes 0 for no limit: the writer refuses then).
    if (limits_.maximumBytes > 0 &&
        !set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maximumBytes)))
        return false;
    // Each transfer ends with its connection closed, as with a handle of its own: the
    // client's multi handle keeps no connections between requests.
    if (!set(CURLOPT_FORBID_REUSE, 1L)) return false;

    const std::vector<char>& body = request->getRequestData();
    // The request lives until its response goes, so libcurl may read the body in place.
    const char* fields = body.empty() ? "" : body.data();
    switch (request->getRequestType()) {
        case VokHttpRequest::kHttpGet:
            if (!set(CURLOPT_FOLLOWLOCATION, 1L)) return false;
            break;
        case VokHttpRequest::kHttpPost:
            if (!set(CURLOPT_POST, 1L)) return false;
            if (!set(CURLOPT_POSTFIELDS, fields)) return false;
            if (!set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())))
                return false;
            break;
        case VokHttpRequest::kHttpPut:
            if (!set(CURLOPT_CUSTOMREQUEST, "PUT")) return false;
            if (!set(CURLOPT_POSTFIELDS, fields)) return false;
            if (!set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())))
                return false;
            break;
        case VokHttpRequest::kHttpDelete:
            if (!set(CURLOPT_CUSTOMREQUEST, "DELETE")) return false;
            if (!set(CURLOPT_FOLLOWLOCATION, 1L)) return false;
            break;
        default:
            result_ = CURLE_UNSUPPORTED_PROTOCOL;
            return false;
    }
    if (!set(CURLOPT_NOPROGRESS, 0L)) return false;
    if (!set(CURLOPT_XFERINFOFUNCTION, &CURLRaii::progress)) return false;
    return set(CURLOPT_XFERINFODATA, this);
}

bool CURLRaii::perform(int* code) {
    *code = -1;
    result_ = limits_.multi ? runOnMulti() : curl_easy_perform(curl_);
    long status = 0;
    // A transfer cut off after the status line still has the status it obtained.
    if (curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0)
        *code = static_cast<int>(status);
    return result_ == CURLE_OK && *code == 200;
}

CURLcode CURLRaii::runOnMulti() {
    CURLM* multi = limits_.multi;
    if (curl_multi_add_handle(multi, curl_) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        // Looked at before libcurl runs again: a wake-up for the abort ends the transfer
        // here, without waiting for anything from the server.
        if (aborted()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        const CURLMcode performed = curl_multi_perform(multi, &running);
        if (performed != CURLM_OK) {
            result = performed == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl_) {
                result = message->data.result;
                done = true;
            }
        }
        if (done) break;
        // Returns on socket activity, on libcurl's own next timer (timeouts included),
        // on curl_multi_wakeup, or after a second at the latest.
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi, curl_);
    return result;
}

int CURLRaii::progress(void* data, curl_off_t downloadTotal, curl_off_t downloaded,
                       curl_off_t uploadTotal, curl_off_t uploaded) {
    auto* self = static_cast<CURLRaii*>(data);
    // The easy interface's only way out when the client goes; on the multi handle the
    // wake-up mostly ends the transfer before libcurl gets here.
    if (self->aborted()) return 1;
    return curlProgressFunc(self->request_, static_cast<double>(downloadTotal),
                            static_cast<double>(downloaded), static_cast<double>(uploadTotal),
                            static_cast<double>(uploaded));
}
