#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Scheduler.h"
#include "engine/net/CurlSafety.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace stage {

namespace {

HttpClient* s_instance = nullptr;

// Answers are held in memory whole; a server that sends without end must not be able
// to exhaust it. Far above anything the engine's users fetch (lists, banner images).
constexpr size_t kMaximumBodyBytes = 64 * 1024 * 1024;

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::vector<char>*>(user);
    const size_t bytes = size * count;
    if (bytes > kMaximumBodyBytes - out->size()) return 0;  // aborts the transfer
    // Nothing may unwind through libcurl: no memory for the body fails the transfer.
    try {
        const size_t needed = out->size() + bytes;
        if (needed > out->capacity()) {
            // Grow by doubling, but never past the cap: a body near the cap must not hold
            // twice the cap in reserve.
            out->reserve(std::min(std::max(needed, out->capacity() * 2), kMaximumBodyBytes));
        }
        out->insert(out->end(), data, data + bytes);
    } catch (...) {
        return 0;
    }
    return bytes;
}

// Aborts the transfer once the client is being destroyed.
int checkQuit(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!s_instance) s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = s_instance;
    s_instance = nullptr;  // queued deliveries find no client and do nothing
    delete client;
}

HttpClient::HttpClient() : scheduler_(Scheduler::getMain()) {
    // Not thread-safe in older libcurl, so done here on the GL thread, once.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)curlReady;
    worker_ = std::thread(&HttpClient::workerLoop, this);
    registration_ = BackgroundWork::add({[this] { return static_cast<size_t>(getPendingCount()); },
                                         [this] { dispatchResponses(); }});
}

HttpClient::~HttpClient() {
    registration_.remove();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Only the GL thread releases requests, so targets are never destroyed on the worker.
    for (HttpRequest* request : requests_) request->release();
    for (HttpResponse* response : responses_) response->release();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
        ++pending_;
    }
    wake_.notify_one();
}

int HttpClient::getPendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

int HttpClient::getPendingCountOfInstance() {
    return s_instance ? s_instance->getPendingCount() : 0;
}

void HttpClient::setTimeoutForConnect(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectTimeout_ = seconds > 0 ? seconds : 0;
}

int HttpClient::getTimeoutForConnect() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connectTimeout_;
}

void HttpClient::setTimeoutForRead(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    readTimeout_ = seconds > 0 ? seconds : 0;
}

int HttpClient::getTimeoutForRead() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return readTimeout_;
}

void HttpClient::workerLoop() {
    for (;;) {
        HttpRequest* request;
        int connectTimeout, readTimeout;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !requests_.empty(); });
            if (quit_) return;
            request = requests_.front();
            requests_.pop_front();
            connectTimeout = connectTimeout_;
            readTimeout = readTimeout_;
        }
        HttpResponse* response = performCaught(request, connectTimeout, readTimeout);
        // Drop the queue's reference while the response still holds one, so the last
        // release (and with it the target's) always happens on the GL thread.
        if (response) request->release();
        bool queued = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            try {
                if (response) {
                    responses_.push_back(response);
                    queued = true;
                }
            } catch (...) {
            }
            // Out of memory: dropped undelivered. Its objects are kept rather than
            // released on this thread, and it no longer counts as pending.
            if (!queued) --pending_;
        }
        if (!queued) continue;
        try {
            scheduler_->performOnMainThread([] {
                if (s_instance) s_instance->dispatchResponses();
            });
        } catch (...) {
            // The next dispatch delivers it.
        }
    }
}

HttpResponse* HttpClient::performCaught(HttpRequest* request, int connectTimeout, int readTimeout) {
    // Nothing may leave the worker: a transfer that throws (out of memory) failed.
    try {
        return perform(request, connectTimeout, readTimeout);
    } catch (...) {
    }
    try {
        auto* response = new HttpResponse(request);
        response->setErrorBuffer("out of memory");
        return response;
    } catch (...) {
        return nullptr;
    }
}

HttpResponse* HttpClient::perform(HttpRequest* request, int connectTimeout, int readTimeout) {
    auto* response = new HttpResponse(request);
    CURL* curl = curl_easy_init();
    if (!curl) {
        response->setErrorBuffer("cannot create a transfer");
        return response;
    }
    char error[CURL_ERROR_SIZE] = "";
    // Every option's result counts: a transfer set up only in part (its protocols not
    // restricted, say) must not run. The first option refused ends the set-up.
    CURLcode setup = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK) setup = curl_easy_setopt(curl, option, value);
    };
    curl_slist* headers = nullptr;
    for (const std::string& line : request->getHeaders()) {
        curl_slist* grown = curl_slist_append(headers, line.c_str());
        if (!grown) {
            setup = CURLE_OUT_OF_MEMORY;
            break;
        }
        headers = grown;
    }

    set(CURLOPT_ERRORBUFFER, error);
    // No signals, only the web (also after redirects), at most so many redirects, TLS
    // verification on: the framework's client sets the same.
    if (setup == CURLE_OK) setup = setSafeTransferOptions(curl);
    set(CURLOPT_URL, request->getUrl().c_str());
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    // The read timeout bounds the whole transfer, connecting included, so a server that
    // trickles a byte now and then cannot hold the single worker for ever.
    set(CURLOPT_TIMEOUT, static_cast<long>(readTimeout));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, checkQuit);
    set(CURLOPT_XFERINFODATA, &quit_);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaximumBodyBytes));
    set(CURLOPT_WRITEFUNCTION, appendBody);
    set(CURLOPT_WRITEDATA, response->getResponseData());
    set(CURLOPT_HEADERFUNCTION, appendBody);
    set(CURLOPT_HEADERDATA, response->getResponseHeader());
    if (headers) set(CURLOPT_HTTPHEADER, headers);

    bool typeKnown = true;
    switch (request->getRequestType()) {
        case HttpRequest::Type::Get:
            set(CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::Post:
        case HttpRequest::Type::Put:
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE,
                static_cast<curl_off_t>(request->getRequestDataSize()));
            set(CURLOPT_POSTFIELDS, request->getRequestData());
            if (request->getRequestType() == HttpRequest::Type::Put) {
                set(CURLOPT_CUSTOMREQUEST, "PUT");
            }
            break;
        case HttpRequest::Type::Delete:
            set(CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case HttpRequest::Type::Unknown:
            typeKnown = false;
            break;
    }

    if (setup != CURLE_OK) {
        response->setErrorBuffer(curl_easy_strerror(setup));
        response->setFailure(HttpResponse::Failure::Other);
    } else if (!typeKnown) {
        response->setErrorBuffer("unknown request type");
    } else {
        CURLcode result = curl_easy_perform(curl);
        long code = -1;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        if (result != CURLE_OK) {
            response->setErrorBuffer(error[0] ? error : curl_easy_strerror(result));
            response->setFailure(result == CURLE_OPERATION_TIMEDOUT
                                     ? HttpResponse::Failure::TimedOut
                                     : HttpResponse::Failure::Other);
            // A partial body is no answer; give its memory back too.
            response->getResponseData()->clear();
            response->getResponseData()->shrink_to_fit();
            // A transfer cut off mid-way has a status, but no complete answer.
            response->setResponseCode(code > 0 ? code : -1);
        } else {
            response->setResponseCode(code);
            response->setSucceed(code >= 200 && code < 300);
            if (!response->isSucceed()) {
                response->setErrorBuffer("HTTP status " + std::to_string(code));
            }
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

void HttpClient::dispatchResponses() {
    std::deque<HttpResponse*> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(responses_);
        // Counted as delivered now: a call-back below may send (and count) new requests.
        pending_ -= static_cast<int>(ready.size());
    }
    while (!ready.empty()) {
        HttpResponse* response = ready.front();
        ready.pop_front();
        HttpRequest* request = response->getHttpRequest();
        Ref* target = request->getTarget();
        SEL_HttpResponse selector = request->getSelector();
        if (target && selector) (target->*selector)(this, response);
        request->releaseTarget();
        response->release();
        if (s_instance != this) {
            // A call-back destroyed the client: the rest go undelivered, as in destroyInstance.
            for (HttpResponse* rest : ready) rest->release();
            return;
        }
    }
}

}  // namespace stage
