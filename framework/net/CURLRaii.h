#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstddef>

class VokHttpRequest;

// One libcurl easy handle and its list of extra header lines, both released when it goes.
// Used by VokHttpClient's worker for one transfer; not shared between threads.
class CURLRaii {
  public:
    // What a transfer takes from its client.
    struct Limits {
        char* errorBuffer;    // CURL_ERROR_SIZE bytes, libcurl writes its text here
        long connectTimeout;  // seconds to connect
        long readTimeout;     // seconds for the whole transfer
        size_t maximumBytes;  // the most body bytes the server may announce
        // Set: the transfer is abandoned (CURLE_ABORTED_BY_CALLBACK). Checked whenever the
        // transfer wakes, so whoever sets it wakes `multi` too.
        const std::atomic<bool>* abort;
        // The client's multi handle the transfer runs on, so that curl_multi_wakeup from
        // another thread interrupts a stalled transfer at once; null: the easy interface.
        CURLM* multi;
    };

    // A new easy handle for one transfer under the given limits (init fails when libcurl
    // could not make one).
    explicit CURLRaii(const Limits& limits);
    ~CURLRaii();
    CURLRaii(const CURLRaii&) = delete;
    CURLRaii& operator=(const CURLRaii&) = delete;

    // Sets the handle up for the request: the body goes to writer(sink), the header lines
    // to headerWriter(headerSink). False at the first option libcurl rejects.
    bool init(VokHttpRequest* request, curl_write_callback writer, void* sink,
              curl_write_callback headerWriter, void* headerSink);
    // Runs the transfer. code receives the HTTP status (-1 when none was obtained); true
    // only when the transfer completed and the status is 200. Returns early, failed, when
    // the abort flag is set.
    bool perform(int* code);
    // Why the last setup or transfer failed, or CURLE_OK.
    CURLcode lastResult() const { return result_; }

  private:
    template <class T>
    bool set(CURLoption option, T value) {
        result_ = curl_easy_setopt(curl_, option, value);
        return result_ == CURLE_OK;
    }
    static int progress(void* data, curl_off_t downloadTotal, curl_off_t downloaded,
                        curl_off_t uploadTotal, curl_off_t uploaded);
    // The transfer on the multi handle, until it ends or the abort flag is set.
    CURLcode runOnMulti();
    bool aborted() const { return limits_.abort && limits_.abort->load(); }

    Limits limits_;
    CURL* curl_;
    curl_slist* headers_ = nullptr;
    VokHttpRequest* request_ = nullptr;
    CURLcode result_ = CURLE_OK;
};
