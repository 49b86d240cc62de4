// 100 sequential GETs of a 100 KB body from a local server: VokHttpClient (a fresh handle per
// request, answers taken by frames stepped back to back) against the curl program fetching
// the same 100 URLs in one process. Prints both times and the ratio curl / client.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/CpuPinning.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "framework/net/VokHttpClient.h"
#include "framework/net/VokHttpRequest.h"
#include "framework/net/VokHttpResponse.h"
#include "tests/support/LocalServer.h"

namespace {

constexpr int kRequests = 100;
// 102400 bytes. The same constant sizes the server's body and is checked on arrival, so a short
// answer is not counted as good.
constexpr size_t kBodyBytes = 100 * 1024;

using Clock = std::chrono::steady_clock;

class Counter : public stage::Ref {
  public:
    // Failed requests are counted in answers too: clientRun waits for 100 answers of either kind,
    // and would never end if failures went uncounted.
    void onResponse(VokHttpClient*, VokHttpResponse* response) {
        ++answers;
        if (response->isSucceed() && response->getResponseData()->size() == kBodyBytes) ++good;
    }
    int answers = 0;
    int good = 0;
};

// Sends all requests first, then steps the scheduler until the callbacks have counted kRequests
// answers. Gives the wall time in seconds.
double clientRun(int port, Counter* counter) {
    // One counter serves the warm-up and every round, so the totals must start again from zero
    // here.
    counter->answers = counter->good = 0;
    stage::Scheduler* scheduler = stage::Director::getInstance()->getScheduler();
    const auto start = Clock::now();
    for (int i = 0; i < kRequests; ++i) {
        auto* request = new VokHttpRequest();
        request->setUrl("http://127.0.0.1:" + std::to_string(port) + "/body/" + std::to_string(i));
        request->setResponseCallback(counter, VOK_HTTPRESPONSE(Counter::onResponse));
        VokHttpClient::getInstance()->send(request);
        // Gives up the reference that came with new.
        request->release();
    }
    while (counter->answers < kRequests) scheduler->update(1.0f / 60);
    // The clock is read before the pool is drained, so freeing autoreleased objects is not part of
    // the time.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stage::AutoreleasePool::current().drain();
    return seconds;
}

// Wall time of the whole command, with the start of the shell and of curl in it. -1 marks a
// non-zero status, which main tests for.
double curlRun(const std::string& command) {
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

// Sorts its own copy. An even count gives the upper middle value: of 4 values, index 2, the third
// smallest. Needs at least one value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    // Text that is no number reads as 0 and is raised to 1, so median always has a value.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    httplib::Server server;
    const std::string body(kBodyBytes, 'b');
    server.Get(R"(/body/\d+)", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    // Both clients may keep their connection for the next request, as against a real server.
    kirotest::LocalServer running(server, kirotest::LocalServer::Connections::KeepAlive);
    const int port = running.port();

    // curl pairs each -o with one URL, so the option is repeated for every address.
    std::string command = "curl --silent --fail";
    for (int i = 0; i < kRequests; ++i)
        command +=
            " -o /dev/null http://127.0.0.1:" + std::to_string(port) + "/body/" + std::to_string(i);

    auto* counter = new Counter();
    clientRun(port, counter);  // warm-up of both sides
    curlRun(command);
    std::vector<double> client, curl;
    bool ok = true;
    // The two sides take turns, so a slow spell of the machine tends to touch both.
    for (int r = 0; r < rounds; ++r) {
        client.push_back(clientRun(port, counter));
        ok = ok && counter->good == kRequests;
        curl.push_back(curlRun(command));
        ok = ok && curl.back() >= 0;
    }
    // The client goes while the counter its callbacks point to still exists.
    VokHttpClient::destroyInstance();
    counter->release();
    running.stop();
    if (!ok) {
        std::fprintf(stderr, "a transfer failed\n");
        return 1;
    }
    const double c = median(client), p = median(curl);
    std::printf("%d GETs of %zu bytes, median of %d rounds\n", kRequests, kBodyBytes, rounds);
    std::printf("VokHttpClient: %.1f ms (%.2f ms a request)\n", c * 1000, c * 1000 / kRequests);
    std::printf("curl program : %.1f ms (%.2f ms a request)\n", p * 1000, p * 1000 / kRequests);
    std::printf("ratio curl / VokHttpClient: %.2f (target >= 0.5)\n", p / c);
    // With curl at 40 ms and the client at 60 ms the ratio is 0.67 and the exit code 0; at 100 ms
    // it is 0.4 and the code 2.
    return p / c >= 0.5 ? 0 : 2;
}
