#include "framework/net/VokHttpClient.h"

#include <algorithm>

#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "framework/net/CURLRaii.h"
#include "framework/net/VokHttpRequest.h"
#include "framework/net/VokHttpResponse.h"

namespace {

VokHttpClient* sharedClient = nullptr;

// Where a writer puts an answer's body or header bytes, and how many it may keep.
struct ResponseSink {
    std::vector<char>* bytes;
    size_t maximum;
};

// Body and header writer: appends what libcurl hands over. Refusing (returning less)
// aborts the transfer, which happens only past the client's bound.
size_t appendBytes(char* data, size_t size, size_t count, void* sink) {
    auto* to = static_cast<ResponseSink*>(sink);
    const size_t length = size * count;
    if (length > to->maximum - std::min(to->maximum, to->bytes->size())) return 0;
    // Nothing may unwind through libcurl: no memory for the answer fails the transfer.
    try {
        to->bytes->insert(to->bytes->end(), data, data + length);
    } catch (...) {
        return 0;
    }
    return length;
}

stage::Scheduler* scheduler() {
    return stage::Director::getInstance()->getScheduler();
}

}  // namespace

int curlProgressFunc(VokHttpRequest* request, double downloadTotal, double downloaded,
                     double uploadTotal, double uploaded) {
    if (request && request->getProgressTarget() && request->getProgressSelector()) {
        // Nothing may unwind through libcurl: a selector that throws only loses its call.
        try {
            (request->getProgressTarget()->*request->getProgressSelector())(
                request, downloadTotal, downloaded, uploadTotal, uploaded);
        } catch (...) {
        }
    }
    return 0;
}

// The static local runs libcurl's set-up once per process, even when a client is created again
// after destroyInstance.
VokHttpClient* VokHttpClient::getInstance() {
    if (!sharedClient) {
        // Before any worker exists: libcurl's global set-up is not thread-safe everywhere.
        static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        (void)curlReady;
        sharedClient = new VokHttpClient();
    }
    return sharedClient;
}

int VokHttpClient::pendingCountOfInstance() {
    return sharedClient ? sharedClient->pendingCount() : 0;
}

void VokHttpClient::destroyInstance() {
    VokHttpClient* client = sharedClient;
    if (!client) return;
    sharedClient = nullptr;  // a call-back running now sees the client as gone
    // Unscheduled before the release, so the scheduler cannot call an object that is gone.
    scheduler()->unscheduleSelector(STAGE_SCHEDULE(VokHttpClient::dispatchResponseCallbacks),
                                    client);
    client->release();
}

VokHttpClient::VokHttpClient() {
    scheduler()->scheduleSelector(STAGE_SCHEDULE(VokHttpClient::dispatchResponseCallbacks), this, 0,
                                  false);
    scheduler()->pauseTarget(this);
    registration_ =
        stage::BackgroundWork::add({[this] { return static_cast<size_t>(pendingCount()); },
                                    [this] { dispatchResponseCallbacks(0); }});
}

VokHttpClient::~VokHttpClient() {
    registration_.remove();
    if (requestQueue_) {
        {
            std::lock_guard<std::mutex> lock(sleepMutex_);
            quit_ = true;
        }
        sleepCondition_.notify_all();
        // A transfer waiting for the network wakes and is abandoned at once.
        if (multi_) curl_multi_wakeup(multi_);
    }
    // The worker uses this object until it ends, which is as soon as it has woken.
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(multi_);
    multi_ = nullptr;
    dropQueues();
    if (sharedClient == this) sharedClient = nullptr;
}

// Takes no queue locks, since the worker has already been joined. Requests waiting in either queue
// let go of their targets here without calling them.
void VokHttpClient::dropQueues() {
    for (stage::Array* queue : {requestQueue_, responseQueue_}) {
        if (!queue) continue;
        for (stage::Ref* item : *queue) {
            VokHttpRequest* request = queue == requestQueue_
                                          ? static_cast<VokHttpRequest*>(item)
                                          : static_cast<VokHttpResponse*>(item)->getHttpRequest();
            if (request) request->releaseTargets();
        }
        pendingCount_ -= static_cast<int>(queue->count());
        queue->release();
    }
    requestQueue_ = nullptr;
    responseQueue_ = nullptr;
}

bool VokHttpClient::lazyInitThreadSemphore() {
    if (requestQueue_) return true;
    requestQueue_ = stage::Array::create();
    requestQueue_->retain();
    responseQueue_ = stage::Array::create();
    responseQueue_->retain();
    quit_ = false;
    // Handed to the worker as it starts; without one (out of memory) transfers use the
    // easy interface, whose abort waits for libcurl's next progress call.
    multi_ = curl_multi_init();
    worker_ = std::thread(&VokHttpClient::networkThread, this);
    return true;
}

void VokHttpClient::send(VokHttpRequest* request) {
    lazyInitThreadSemphore();
    if (!request) return;
    // Counts from sending to delivery, so the schedule keeps running while the request is queued,
    // in transfer or answered.
    ++pendingCount_;
    request->retain();
    {
        std::lock_guard<std::mutex> lock(requestQueueMutex_);
        requestQueue_->addObject(request);
    }
    request->release();  // the queue holds it now
    scheduler()->resumeTarget(this);
    // Taking the sleep mutex orders this wake-up after the worker's look at the queue.
    std::lock_guard<std::mutex> lock(sleepMutex_);
    sleepCondition_.notify_one();
}

void VokHttpClient::networkThread() {
    while (!quit_) {
        VokHttpRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> sleep(sleepMutex_);
            sleepCondition_.wait(sleep, [this] {
                std::lock_guard<std::mutex> lock(requestQueueMutex_);
                return quit_ || requestQueue_->count() > 0;
            });
            if (quit_) break;
            std::lock_guard<std::mutex> lock(requestQueueMutex_);
            request = requestQueue_->at<VokHttpRequest>(0);
            request->retain();
            requestQueue_->removeObjectAtIndex(0);
        }
        VokHttpResponse* response = performCaught(request);
        if (!response) {
            // Not even a failure could be reported: the request is dropped undelivered
            // (kept rather than released on this thread) and no longer counts.
            --pendingCount_;
            continue;
        }
        // The response holds the request now, so this is never the last reference and
        // nothing is destroyed on this thread.
        request->release();
        bool queued = false;
        {
            std::lock_guard<std::mutex> lock(responseQueueMutex_);
            try {
                responseQueue_->addObject(response);
                queued = true;
            } catch (...) {
            }
        }
        if (!queued) {
            --pendingCount_;  // out of memory: dropped undelivered, as above
            continue;
        }
        response->release();
        scheduler()->resumeTarget(this);
    }
}

VokHttpResponse* VokHttpClient::performCaught(VokHttpRequest* request) {
    // Nothing may leave the worker: a transfer that throws (out of memory) failed.
    try {
        return perform(request);
    } catch (...) {
    }
    try {
        auto* response = new VokHttpResponse(request);
        response->setResponseCode(-1);
        response->setResultCode(CURLE_OUT_OF_MEMORY);
        response->setErrorBuffer("out of memory");
        return response;
    } catch (...) {
        return nullptr;
    }
}

VokHttpResponse* VokHttpClient::perform(VokHttpRequest* request) {
    auto* response = new VokHttpResponse(request);
    response->setResponseCode(-1);
    const int type = request->getRequestType();
    if (type < VokHttpRequest::kHttpGet || type > VokHttpRequest::kHttpDelete) {
        response->setErrorBuffer("unknown request type");
        response->setResultCode(CURLE_UNSUPPORTED_PROTOCOL);
        return response;
    }
    const size_t maximumBytes = maximumResponseBytes_.load();
    CURLRaii curl(
        {errorBuffer_, connectTimeout_.load(), readTimeout_.load(), maximumBytes, &quit_, multi_});
    ResponseSink body{response->getResponseData(), maximumBytes};
    ResponseSink header{response->getResponseHeader(), kDefaultMaximumResponseBytes};
    int code = -1;
    bool ok = curl.init(request, appendBytes, &body, appendBytes, &header) && curl.perform(&code);
    response->setResponseCode(code);
    response->setResultCode(curl.lastResult());
    if (ok) {
        response->setSucceed(true);
    } else {
        // A rejected option writes no text of its own; name the reason then.
        const CURLcode result = curl.lastResult();
        response->setErrorBuffer(errorBuffer_[0] || result == CURLE_OK
                                     ? std::string(errorBuffer_)
                                     : std::string(curl_easy_strerror(result)));
    }
    return response;
}

void VokHttpClient::dispatchResponseCallbacks(float) {
    VokHttpResponse* response = nullptr;
    if (responseQueue_) {
        // The lock covers only the removal, so the worker can add responses while the call-back
        // runs.
        std::lock_guard<std::mutex> lock(responseQueueMutex_);
        if (responseQueue_->count() > 0) {
            response = responseQueue_->at<VokHttpResponse>(0);
            response->retain();
            responseQueue_->removeObjectAtIndex(0);
        }
    }
    if (response) {
        // Counted down before the call-back: with one request pending the count goes 1 to 0, and a
        // send() inside the call-back makes it 1 again, so the schedule is not paused below.
        --pendingCount_;
        // A call-back may destroy the client; it stays alive until this call returns.
        retain();
        VokHttpRequest* request = response->getHttpRequest();
        if (request->getTarget() && request->getSelector())
            (request->getTarget()->*request->getSelector())(this, response);
        // Only after the call-back, which still needs its target.
        request->releaseTargets();
        response->release();
        const bool destroyed = sharedClient != this;
        if (!destroyed && pendingCount_ == 0) scheduler()->pauseTarget(this);
        // May destroy this object, so no member is touched after it.
        release();
        return;
    }
    // With requests still pending the schedule keeps running and looks again next frame.
    if (pendingCount_ == 0) scheduler()->pauseTarget(this);
}
