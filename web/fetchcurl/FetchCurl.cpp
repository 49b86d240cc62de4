// libcurl's easy and multi calls that Kiro's HTTP clients make, over the browser's fetch,
// so the clients keep their threads, queues, listeners and errors as they are. A transfer
// is an asynchronous fetch that the page's main thread makes for the client's worker, which
// waits for it as it would wait for libcurl: a synchronous fetch takes no time limit in the
// browser, and a server that never answered held the worker for good. What a page cannot
// do is told through the same result codes libcurl gives: a transfer the browser refuses or
// cannot reach (no server, CORS, TLS) ends in CURLE_COULDNT_CONNECT, one past its time
// limit in CURLE_OPERATION_TIMEDOUT. The browser follows redirects itself and checks
// certificates itself; the options for those are taken and left to it.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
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

// What a waiting worker is woken by: a transfer of its own ending, or curl_multi_wakeup.
// Shared with the main thread's call-backs, which may outlive the handles that waited.
struct Signal {
    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;  // by curl_multi_wakeup, until the next wait takes it
};

// One fetch, made on the main thread for a worker. The request is filled in before it
// starts and read only by the main thread after; the answer is written by the main thread
// and read by the worker once done is set (both under the signal's mutex).
struct Transfer {
    std::shared_ptr<Signal> signal;
    std::string url;
    std::string method;
    std::vector<std::string> headerParts;  // name, value, name, value, ...
    std::string body;
    bool hasBody = false;
    unsigned long timeoutMs = 0;
    double startedMs = 0;  // on the main thread's clock

    bool done = false;
    bool timedOut = false;
    unsigned short status = 0;
    std::string statusText;
    std::string headers;
    std::string data;
};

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
    // The fetch under way for this handle on a multi handle; let go when it is removed.
    std::shared_ptr<Transfer> transfer;
};

struct Multi {
    std::shared_ptr<Signal> signal = std::make_shared<Signal>();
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

// Main thread: the fetch has ended, well or not; the answer goes to the waiting worker.
void fetchEnded(emscripten_fetch_t* fetch) {
    auto* held = static_cast<std::shared_ptr<Transfer>*>(fetch->userData);
    Transfer& t = **held;
    std::string headers(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, &headers[0], headers.size());
    headers.resize(std::strlen(headers.c_str()));
    {
        std::lock_guard<std::mutex> lock(t.signal->mutex);
        t.status = fetch->status;
        t.statusText = fetch->statusText;
        t.headers = std::move(headers);
        if (fetch->data && fetch->numBytes > 0)
            t.data.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        // The browser reports a time-out as an error without a status, as it does a refusal;
        // the clock tells them apart (a timer may fire a little early).
        t.timedOut = t.status == 0 && t.timeoutMs > 0 &&
                     emscripten_get_now() - t.startedMs >= 0.9 * t.timeoutMs;
        t.done = true;
    }
    t.signal->changed.notify_all();
    emscripten_fetch_close(fetch);
    delete held;
}

// Main thread: starts the fetch; it holds the transfer until it has ended.
void startFetch(void* arg) {
    auto* held = static_cast<std::shared_ptr<Transfer>*>(arg);
    Transfer& t = **held;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", t.method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = t.timeoutMs;
    std::vector<const char*> headerList;
    for (const std::string& part : t.headerParts) headerList.push_back(part.c_str());
    headerList.push_back(nullptr);
    attr.requestHeaders = headerList.data();  // copied by the fetch as it starts
    if (t.hasBody) {
        attr.requestData = t.body.data();
        attr.requestDataSize = t.body.size();
    }
    attr.userData = held;
    t.startedMs = emscripten_get_now();
    attr.onsuccess = fetchEnded;
    attr.onerror = fetchEnded;
    if (!emscripten_fetch(&attr, t.url.c_str())) {
        {
            std::lock_guard<std::mutex> lock(t.signal->mutex);
            t.done = true;
        }
        t.signal->changed.notify_all();
        delete held;
    }
}

std::shared_ptr<Transfer> beginTransfer(Easy* easy, std::shared_ptr<Signal> signal) {
    auto t = std::make_shared<Transfer>();
    t->signal = std::move(signal);
    t->url = easy->url;
    t->method = !easy->customRequest.empty() ? easy->customRequest : easy->post ? "POST" : "GET";
    t->timeoutMs = easy->timeoutSeconds > 0 ? easy->timeoutSeconds * 1000UL : 0;
    // "Name: value" lines become the name, value, ... list fetch takes.
    for (const std::string& line : easy->headers) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        size_t start = line.find_first_not_of(' ', colon + 1);
        t->headerParts.push_back(line.substr(0, colon));
        t->headerParts.push_back(start == std::string::npos ? "" : line.substr(start));
    }
    if (easy->body) {
        t->hasBody = true;
        const size_t size =
            easy->bodySize >= 0 ? static_cast<size_t>(easy->bodySize) : std::strlen(easy->body);
        t->body.assign(easy->body, size);
    }
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, startFetch,
                                                new std::shared_ptr<Transfer>(t));
    return t;
}

// Checks what can be checked before a transfer starts; CURLE_OK when it may start.
CURLcode checkBeforeStart(Easy* easy) {
    easy->status = 0;
    if (easy->errorBuffer) easy->errorBuffer[0] = '\0';
    if (!isWeb(easy->url)) return fail(easy, CURLE_UNSUPPORTED_PROTOCOL, "only http and https");
    // The worker waits for the main thread, which cannot wait for itself.
    if (emscripten_is_main_browser_thread())
        return fail(easy, CURLE_FAILED_INIT, "transfers run on a worker thread in the browser");
    return CURLE_OK;
}

// Worker: hands the ended transfer's answer to the handle's writers, as libcurl would.
CURLcode finishTransfer(Easy* easy, const Transfer& t) {
    easy->status = t.status;
    if (t.status == 0) {
        return t.timedOut ? fail(easy, CURLE_OPERATION_TIMEDOUT, "timed out")
                          : fail(easy, CURLE_COULDNT_CONNECT,
                                 "the browser could not fetch " + easy->url +
                                     " (no answer, or refused by the page's origin rules)");
    }
    if (easy->maxFileSize > 0 && t.data.size() > static_cast<uint64_t>(easy->maxFileSize))
        return fail(easy, CURLE_FILESIZE_EXCEEDED, "answer larger than allowed");
    if (easy->header) {
        std::string head = "HTTP/1.1 " + std::to_string(t.status) + " " + t.statusText + "\r\n";
        head += t.headers + "\r\n";
        if (!deliver(easy->header, easy->headerData, head.data(), head.size()))
            return fail(easy, CURLE_WRITE_ERROR, "header refused by the writer");
    }
    if (!easy->noProgress && easy->progress) {
        const auto bytes = static_cast<curl_off_t>(t.data.size());
        if (easy->progress(easy->progressData, bytes, bytes, 0, 0) != 0)
            return fail(easy, CURLE_ABORTED_BY_CALLBACK, "aborted by callback");
    }
    if (easy->write && !deliver(easy->write, easy->writeData, t.data.data(), t.data.size()))
        return fail(easy, CURLE_WRITE_ERROR, "body refused by the writer");
    return CURLE_OK;
}

// The easy interface: the whole transfer, waiting for it to end (its time limit ends it).
// Meanwhile the progress call-back is asked every tenth of a second, as libcurl asks it,
// so that a client going away can abort (its thread is then joined by the main thread,
// which could not end the fetch while it waits).
CURLcode perform(Easy* easy) {
    const CURLcode checked = checkBeforeStart(easy);
    if (checked != CURLE_OK) return checked;
    std::shared_ptr<Transfer> t = beginTransfer(easy, std::make_shared<Signal>());
    std::unique_lock<std::mutex> lock(t->signal->mutex);
    while (!t->signal->changed.wait_for(lock, std::chrono::milliseconds(100),
                                        [&] { return t->done; })) {
        if (easy->noProgress || !easy->progress) continue;
        lock.unlock();
        const bool abort = easy->progress(easy->progressData, 0, 0, 0, 0) != 0;
        lock.lock();
        if (abort) return fail(easy, CURLE_ABORTED_BY_CALLBACK, "aborted by callback");
    }
    lock.unlock();
    return finishTransfer(easy, *t);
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

// The multi handle: each added handle's fetch starts at the next curl_multi_perform and
// runs while the worker waits in curl_multi_poll, which its end or curl_multi_wakeup
// (the client going away) cuts short, as libcurl's does.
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
    // A fetch still under way is abandoned: its end reaches nobody.
    if (curl) static_cast<Easy*>(curl)->transfer.reset();
    return CURLM_OK;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    if (!multi) return CURLM_BAD_HANDLE;
    auto* m = static_cast<Multi*>(multi);
    int underWay = 0;
    for (Easy* easy : m->handles) {
        bool finished = false;
        for (Easy* f : m->finished) finished = finished || f == easy;
        if (finished) continue;
        CURLcode result = CURLE_OK;
        if (!easy->transfer) {
            result = checkBeforeStart(easy);
            if (result == CURLE_OK) easy->transfer = beginTransfer(easy, m->signal);
        }
        if (easy->transfer) {
            bool ended = false;
            {
                std::lock_guard<std::mutex> lock(m->signal->mutex);
                ended = easy->transfer->done;
            }
            if (!ended) {
                ++underWay;
                continue;
            }
            result = finishTransfer(easy, *easy->transfer);
            easy->transfer.reset();
        }
        CURLMsg message{};
        message.msg = CURLMSG_DONE;
        message.easy_handle = easy;
        message.data.result = result;
        m->finished.push_back(easy);
        m->done.push_back(message);
    }
    if (running) *running = underWay;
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

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd*, unsigned, int timeoutMs, int* ready) {
    if (ready) *ready = 0;
    if (!multi) return CURLM_BAD_HANDLE;
    auto* m = static_cast<Multi*>(multi);
    auto anyEnded = [m] {
        for (Easy* easy : m->handles)
            if (easy->transfer && easy->transfer->done) return true;
        return false;
    };
    std::unique_lock<std::mutex> lock(m->signal->mutex);
    m->signal->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                                [&] { return m->signal->woken || anyEnded(); });
    m->signal->woken = false;
    return CURLM_OK;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    if (!multi) return CURLM_BAD_HANDLE;
    auto* m = static_cast<Multi*>(multi);
    {
        std::lock_guard<std::mutex> lock(m->signal->mutex);
        m->signal->woken = true;
    }
    m->signal->changed.notify_all();
    return CURLM_OK;
}

}  // extern "C"
