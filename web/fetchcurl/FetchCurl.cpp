// libcurl's easy and multi calls that Kiro's HTTP clients make, over the browser's fetch: a
// synchronous emscripten_fetch on the client's own worker thread, so the clients keep their
// threads, queues, listeners and errors as they are. What a page cannot do is told through
// the same result codes libcurl gives: a transfer the browser refuses or cannot reach (no
// server, CORS, TLS) ends in CURLE_COULDNT_CONNECT, one past its time limit in
// CURLE_OPERATION_TIMEDOUT. The browser follows redirects itself and checks certificates
// itself; the options for those are taken and left to it.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "curl/curl.h"

// libcurl's variadic calls take an enum before the "...", as libcurl's own C does; in C++
// clang warns about that, though both enums are int-sized and pass unchanged.
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int),
              "libcurl's enums pass as int");
#define KIRO_VA_START(list, last)                                                      \
    _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Wvarargs\"") \
        va_start(list, last);                                                          \
    _Pragma("clang diagnostic pop")

namespace {

struct Easy {
    std::string url;
    std::string customRequest;
    bool post = false;
    const char* body = nullptr;
    curl_off_t bodySize = -1;
    std::vector<std::string> headers;
    long timeoutSeconds = 0;
    curl_write_callback write = nullptr;
    void* writeData = nullptr;
    curl_write_callback header = nullptr;
    void* headerData = nullptr;
    curl_xferinfo_callback progress = nullptr;
    void* progressData = nullptr;
    bool noProgress = true;
    char* errorBuffer = nullptr;
    curl_off_t maxFileSize = 0;
    long status = 0;
};

struct Multi {
    std::vector<Easy*> handles;
    std::vector<Easy*> finished;
    std::deque<CURLMsg> done;
    CURLMsg current{};
};

CURLcode fail(Easy* easy, CURLcode code, const std::string& text) {
    if (easy->errorBuffer) std::snprintf(easy->errorBuffer, CURL_ERROR_SIZE, "%s", text.c_str());
    return code;
}

bool isWeb(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Hands bytes to a libcurl-style writer in pieces, as libcurl does; false when it refuses.
bool deliver(curl_write_callback writer, void* data, const char* bytes, size_t count) {
    constexpr size_t kPiece = 16 * 1024;
    for (size_t offset = 0; offset < count; offset += kPiece) {
        size_t n = count - offset < kPiece ? count - offset : kPiece;
        if (writer(const_cast<char*>(bytes + offset), 1, n, data) != n) return false;
    }
    return true;
}

CURLcode perform(Easy* easy) {
    easy->status = 0;
    if (easy->errorBuffer) easy->errorBuffer[0] = '\0';
    if (!isWeb(easy->url)) return fail(easy, CURLE_UNSUPPORTED_PROTOCOL, "only http and https");
    // A synchronous fetch would block the page; the clients call from their workers.
    if (emscripten_is_main_browser_thread())
        return fail(easy, CURLE_FAILED_INIT, "transfers run on a worker thread in the browser");

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::string method = !easy->customRequest.empty() ? easy->customRequest
                         : easy->post                 ? "POST"
                                                      : "GET";
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", method.c_str());
    attr.attributes =
        EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = easy->timeoutSeconds > 0 ? easy->timeoutSeconds * 1000UL : 0;
    // "Name: value" lines become the name, value, ..., null list fetch takes.
    std::vector<std::string> parts;
    for (const std::string& line : easy->headers) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        size_t start = line.find_first_not_of(' ', colon + 1);
        parts.push_back(line.substr(0, colon));
        parts.push_back(start == std::string::npos ? "" : line.substr(start));
    }
    std::vector<const char*> headerList;
    for (const std::string& part : parts) headerList.push_back(part.c_str());
    headerList.push_back(nullptr);
    attr.requestHeaders = headerList.data();
    if (easy->body) {
        attr.requestData = easy->body;
        attr.requestDataSize =
            easy->bodySize >= 0 ? static_cast<size_t>(easy->bodySize) : std::strlen(easy->body);
    }

    const double started = emscripten_get_now();
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, easy->url.c_str());
    if (!fetch) return fail(easy, CURLE_FAILED_INIT, "the browser made no request");
    CURLcode result = CURLE_OK;
    easy->status = fetch->status;
    if (fetch->status == 0) {
        const bool late = attr.timeoutMSecs > 0 &&
                          emscripten_get_now() - started >= static_cast<double>(attr.timeoutMSecs);
        result = late ? fail(easy, CURLE_OPERATION_TIMEDOUT, "timed out")
                      : fail(easy, CURLE_COULDNT_CONNECT,
                             "the browser could not fetch " + easy->url +
                                 " (no answer, or refused by the page's origin rules)");
    } else if (easy->maxFileSize > 0 &&
               fetch->numBytes > static_cast<uint64_t>(easy->maxFileSize)) {
        result = fail(easy, CURLE_FILESIZE_EXCEEDED, "answer larger than allowed");
    }
    if (result == CURLE_OK && easy->header) {
        std::string head =
            "HTTP/1.1 " + std::to_string(fetch->status) + " " + fetch->statusText + "\r\n";
        size_t length = emscripten_fetch_get_response_headers_length(fetch);
        std::string rest(length + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, &rest[0], rest.size());
        rest.resize(std::strlen(rest.c_str()));
        head += rest + "\r\n";
        if (!deliver(easy->header, easy->headerData, head.data(), head.size()))
            result = fail(easy, CURLE_WRITE_ERROR, "header refused by the writer");
    }
    if (result == CURLE_OK && !easy->noProgress && easy->progress) {
        const auto bytes = static_cast<curl_off_t>(fetch->numBytes);
        if (easy->progress(easy->progressData, bytes, bytes, 0, 0) != 0)
            result = fail(easy, CURLE_ABORTED_BY_CALLBACK, "aborted by callback");
    }
    if (result == CURLE_OK && easy->write &&
        !deliver(easy->write, easy->writeData, fetch->data, static_cast<size_t>(fetch->numBytes)))
        result = fail(easy, CURLE_WRITE_ERROR, "body refused by the writer");
    emscripten_fetch_close(fetch);
    return result;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char* copyOut(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long) {
    return CURLE_OK;
}

CURL* curl_easy_init(void) {
    return new Easy();
}

void curl_easy_cleanup(CURL* curl) {
    delete static_cast<Easy*>(curl);
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    auto* easy = static_cast<Easy*>(curl);
    if (!easy) return CURLE_FAILED_INIT;
    va_list args;
    KIRO_VA_START(args, option)
    CURLcode result = CURLE_OK;
    // libcurl's ranges: below 10000 a long, then pointers, functions, curl_off_t.
    switch (option) {
        case CURLOPT_URL:
            easy->url = va_arg(args, const char*);
            break;
        case CURLOPT_CUSTOMREQUEST: {
            const char* text = va_arg(args, const char*);
            easy->customRequest = text ? text : "";
            break;
        }
        case CURLOPT_POST:
            easy->post = va_arg(args, long) != 0;
            break;
        case CURLOPT_HTTPGET:
            if (va_arg(args, long) != 0) easy->post = false, easy->customRequest.clear();
            break;
        case CURLOPT_POSTFIELDS:
            easy->body = va_arg(args, const char*);
            break;
        case CURLOPT_POSTFIELDSIZE_LARGE:
            easy->bodySize = va_arg(args, curl_off_t);
            break;
        case CURLOPT_HTTPHEADER: {
            easy->headers.clear();
            for (auto* item = va_arg(args, curl_slist*); item; item = item->next)
                easy->headers.push_back(item->data);
            break;
        }
        case CURLOPT_TIMEOUT:
            easy->timeoutSeconds = va_arg(args, long);
            break;
        case CURLOPT_WRITEFUNCTION:
            easy->write = va_arg(args, curl_write_callback);
            break;
        case CURLOPT_WRITEDATA:
            easy->writeData = va_arg(args, void*);
            break;
        case CURLOPT_HEADERFUNCTION:
            easy->header = va_arg(args, curl_write_callback);
            break;
        case CURLOPT_HEADERDATA:
            easy->headerData = va_arg(args, void*);
            break;
        case CURLOPT_XFERINFOFUNCTION:
            easy->progress = va_arg(args, curl_xferinfo_callback);
            break;
        case CURLOPT_XFERINFODATA:
            easy->progressData = va_arg(args, void*);
            break;
        case CURLOPT_NOPROGRESS:
            easy->noProgress = va_arg(args, long) != 0;
            break;
        case CURLOPT_ERRORBUFFER:
            easy->errorBuffer = va_arg(args, char*);
            break;
        case CURLOPT_MAXFILESIZE_LARGE:
            easy->maxFileSize = va_arg(args, curl_off_t);
            break;
        // The browser's own business: redirects, certificates, connections, signals.
        case CURLOPT_CONNECTTIMEOUT:
        case CURLOPT_FOLLOWLOCATION:
        case CURLOPT_MAXREDIRS:
        case CURLOPT_SSL_VERIFYPEER:
        case CURLOPT_SSL_VERIFYHOST:
        case CURLOPT_FORBID_REUSE:
        case CURLOPT_NOSIGNAL:
            va_arg(args, long);
            break;
        case CURLOPT_PROTOCOLS_STR:
        case CURLOPT_REDIR_PROTOCOLS_STR:
            va_arg(args, const char*);
            break;
        default:
            result = CURLE_UNKNOWN_OPTION;
            break;
    }
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL* curl) {
    return curl ? perform(static_cast<Easy*>(curl)) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    if (!curl || info != CURLINFO_RESPONSE_CODE) return CURLE_UNKNOWN_OPTION;
    va_list args;
    KIRO_VA_START(args, info)
    *va_arg(args, long*) = static_cast<Easy*>(curl)->status;
    va_end(args);
    return CURLE_OK;
}

const char* curl_easy_strerror(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return "No error";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "Unsupported protocol";
        case CURLE_FAILED_INIT:
            return "Failed initialization";
        case CURLE_COULDNT_CONNECT:
            return "Couldn't connect to server";
        case CURLE_WRITE_ERROR:
            return "Failed writing received data to disk/application";
        case CURLE_OUT_OF_MEMORY:
            return "Out of memory";
        case CURLE_OPERATION_TIMEDOUT:
            return "Timeout was reached";
        case CURLE_ABORTED_BY_CALLBACK:
            return "Operation was aborted by an application callback";
        case CURLE_UNKNOWN_OPTION:
            return "An unknown option was passed in to libcurl";
        case CURLE_TOO_MANY_REDIRECTS:
            return "Number of redirects hit maximum amount";
        case CURLE_FILESIZE_EXCEEDED:
            return "Maximum file size exceeded";
    }
    return "Unknown error";
}

char* curl_easy_escape(CURL*, const char* text, int length) {
    if (!text || length < 0) return nullptr;
    const size_t n = length == 0 ? std::strlen(text) : static_cast<size_t>(length);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return copyOut(out);
}

char* curl_easy_unescape(CURL*, const char* text, int length, int* outLength) {
    if (!text || length < 0) return nullptr;
    const size_t n = length == 0 ? std::strlen(text) : static_cast<size_t>(length);
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const int high = text[i] == '%' && i + 2 < n ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    if (outLength) *outLength = static_cast<int>(out.size());
    return copyOut(out);
}

void curl_free(void* pointer) {
    std::free(pointer);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    auto* item = static_cast<curl_slist*>(std::malloc(sizeof(curl_slist)));
    if (!item) return nullptr;
    item->data = copyOut(text ? text : "");
    item->next = nullptr;
    if (!item->data) {
        std::free(item);
        return nullptr;
    }
    if (!list) return item;
    curl_slist* last = list;
    while (last->next) last = last->next;
    last->next = item;
    return list;
}

void curl_slist_free_all(curl_slist* list) {
    while (list) {
        curl_slist* next = list->next;
        std::free(list->data);
        std::free(list);
        list = next;
    }
}

// The multi handle runs its transfers one after the other inside curl_multi_perform, each a
// synchronous fetch: a wake-up cannot cut one short, so an abort ends a transfer after it
// has finished, not during it.
CURLM* curl_multi_init(void) {
    return new Multi();
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    delete static_cast<Multi*>(multi);
    return CURLM_OK;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    if (!multi || !curl) return CURLM_BAD_HANDLE;
    static_cast<Multi*>(multi)->handles.push_back(static_cast<Easy*>(curl));
    return CURLM_OK;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    if (!multi) return CURLM_BAD_HANDLE;
    auto* m = static_cast<Multi*>(multi);
    auto drop = [curl](std::vector<Easy*>& list) {
        for (auto it = list.begin(); it != list.end();) it = *it == curl ? list.erase(it) : it + 1;
    };
    drop(m->handles);
    drop(m->finished);
    return CURLM_OK;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    if (!multi) return CURLM_BAD_HANDLE;
    auto* m = static_cast<Multi*>(multi);
    for (Easy* easy : m->handles) {
        bool finished = false;
        for (Easy* f : m->finished) finished = finished || f == easy;
        if (finished) continue;
        CURLMsg message{};
        message.msg = CURLMSG_DONE;
        message.easy_handle = easy;
        message.data.result = perform(easy);
        m->finished.push_back(easy);
        m->done.push_back(message);
    }
    if (running) *running = 0;
    return CURLM_OK;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    auto* m = static_cast<Multi*>(multi);
    if (!m || m->done.empty()) {
        if (queued) *queued = 0;
        return nullptr;
    }
    m->current = m->done.front();
    m->done.pop_front();
    if (queued) *queued = static_cast<int>(m->done.size());
    return &m->current;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd*, unsigned, int, int* ready) {
    if (ready) *ready = 0;
    return multi ? CURLM_OK : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    return multi ? CURLM_OK : CURLM_BAD_HANDLE;
}

}  // extern "C"
