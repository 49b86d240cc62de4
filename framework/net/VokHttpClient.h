#pragma once

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/core/BackgroundWork.h"

class VokHttpRequest;
class VokHttpResponse;

// HTTP with libcurl on one worker thread: requests are performed one at a time in the
// order sent, and each response reaches its request's target on the GL thread, at most
// one per frame, through a schedule on this object that runs only while answers are
// awaited. Its pending requests count in the engine's BackgroundWork, whose
// deliverFinished hands over the oldest finished response at once. Progress call-backs
// run on the worker. GL thread only, unless said otherwise.
class VokHttpClient : public stage::Ref {
  public:
    // The bound on one answer unless setMaximumResponseBytes changes it: 64 MiB.
    static constexpr size_t kDefaultMaximumResponseBytes = size_t(64) << 20;

    // The client, created on first call.
    static VokHttpClient* getInstance();
    // Stops the worker and releases the client. A transfer in progress is abandoned at
    // once, whatever the server is doing (the worker is woken from its wait for the
    // network); queued requests and undelivered responses are dropped without call-backs.
    // A later getInstance and send start afresh.
    static void destroyInstance();

    // Queues the request (retained until its response is delivered); null is ignored. The
    // caller may release its reference right after.
    void send(VokHttpRequest* request);
    // Starts the worker when it is not running; true when it runs.
    bool lazyInitThreadSemphore();
    // Delivers the oldest finished response, if any (the schedule calls it every frame
    // while answers are awaited).
    void dispatchResponseCallbacks(float delta);

    // Requests sent whose responses have not been delivered yet: queued, in transfer, or
    // finished and waiting for the GL thread. Any thread.
    int pendingCount() const { return pendingCount_.load(); }
    // pendingCount of the client, 0 when none exists (this does not create one). GL thread.
    static int pendingCountOfInstance();

    // Seconds allowed to connect (default 30) and for the whole transfer (default 60);
    // a change applies to transfers that start afterwards.
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    // Seconds allowed to connect.
    int getTimeoutForConnect() const { return connectTimeout_; }
    // Seconds allowed for the whole transfer, from connecting to the last byte.
    void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
    // Seconds allowed for the whole transfer.
    int getTimeoutForRead() const { return readTimeout_; }
    // The most body bytes kept of one answer, by default kDefaultMaximumResponseBytes: a
    // longer answer fails its request, so a server that sends without end cannot exhaust
    // memory. Its result code is CURLE_FILESIZE_EXCEEDED when the server announced the
    // length (refused before the body arrives), else CURLE_WRITE_ERROR once the body grows
    // past the bound. 0 refuses any body. The header lines are kept up to the default
    // bound, whatever this one is. A change applies to transfers that start afterwards.
    // Any thread.
    void setMaximumResponseBytes(size_t bytes) { maximumResponseBytes_ = bytes; }
    // The bound on the body bytes of one answer. Any thread.
    size_t getMaximumResponseBytes() const { return maximumResponseBytes_; }

    ~VokHttpClient() override;

  private:
    VokHttpClient();
    void networkThread();
    // The request's transfer, on the worker.
    VokHttpResponse* perform(VokHttpRequest* request);
    // perform(), or a failed response when it throws; null only when not even that can
    // be made. Worker.
    VokHttpResponse* performCaught(VokHttpRequest* request);
    // Releases what is queued without call-backs (after the worker ended).
    void dropQueues();

    std::atomic<int> connectTimeout_{30};
    std::atomic<int> readTimeout_{60};
    std::atomic<size_t> maximumResponseBytes_{kDefaultMaximumResponseBytes};

    stage::Array* requestQueue_ = nullptr;   // guarded by requestQueueMutex_
    stage::Array* responseQueue_ = nullptr;  // guarded by responseQueueMutex_
    std::mutex requestQueueMutex_;
    std::mutex responseQueueMutex_;
    // The idle worker waits here; taken before requestQueueMutex_ when both are held.
    std::mutex sleepMutex_;
    std::condition_variable sleepCondition_;
    std::thread worker_;
    // The worker's transfers run on it; the destructor wakes it (curl_multi_wakeup, the
    // one call libcurl allows from another thread), so a stalled transfer ends at once.
    // Made with the worker, cleaned up after it ended.
    CURLM* multi_ = nullptr;
    std::atomic<bool> quit_{false};
    // Requests sent and not yet delivered; changed on the GL thread, and on the worker only
    // for a request dropped for want of memory.
    std::atomic<int> pendingCount_{0};
    // libcurl's text of the current transfer; the worker's only.
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    stage::BackgroundWork::Registration registration_;
};

// The libcurl progress hook of every transfer: calls the request's progress selector on its
// progress target, when both are set, with the request and the four byte counts. Always 0:
// progress never aborts a transfer. Worker thread.
int curlProgressFunc(VokHttpRequest* request, double downloadTotal, double downloaded,
                     double uploadTotal, double uploaded);
