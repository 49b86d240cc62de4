#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/BackgroundWork.h"

namespace stage {

class HttpRequest;
class HttpResponse;
class Scheduler;

// HTTP through libcurl on one worker thread, one request at a time in the order sent.
// Responses reach the request's target on the GL thread, at the start of the
// director's next tick (or sooner, through BackgroundWork::deliverFinished, where the
// client's pending requests count). TLS peers are verified. GL thread only.
class HttpClient {
  public:
    // The client, created on first use.
    static HttpClient* getInstance();
    // Stops the worker (aborting a transfer in progress) and drops queued requests and
    // undelivered responses without calling their targets.
    static void destroyInstance();

    // Queues the request (retained until its response is delivered). Null is ignored.
    void send(HttpRequest* request);
    // Seconds allowed to establish a connection (default 30; 0: libcurl's 300).
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    // Seconds the whole transfer may take, connecting included (default 60; 0: no limit).
    // The connect timeout still bounds connecting on its own.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

    // Delivers every finished response now. The director's scheduler does this each
    // tick; tests without a director call it themselves.
    void dispatchResponses();

    // Requests sent whose responses have not been delivered yet: queued, in transfer, or
    // finished and waiting for dispatchResponses. Any thread.
    int getPendingCount() const;
    // getPendingCount of the client, 0 when none was created (this does not create one).
    // GL thread.
    static int getPendingCountOfInstance();

    ~HttpClient();

  private:
    HttpClient();
    void workerLoop();
    HttpResponse* perform(HttpRequest* request, int connectTimeout, int readTimeout);
    // perform(), or a failed response when it throws; null only when not even that can
    // be made. Worker.
    HttpResponse* performCaught(HttpRequest* request, int connectTimeout, int readTimeout);

    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HttpRequest*> requests_;    // guarded by mutex_
    std::deque<HttpResponse*> responses_;  // finished, guarded by mutex_
    int pending_ = 0;                      // sent and not yet delivered, guarded by mutex_
    std::atomic<bool> quit_{false};
    Scheduler* scheduler_;     // delivers on the GL thread
    int connectTimeout_ = 30;  // guarded by mutex_
    int readTimeout_ = 60;     // guarded by mutex_
    BackgroundWork::Registration registration_;
};

}  // namespace stage
