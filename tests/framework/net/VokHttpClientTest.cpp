// The threaded HTTP client against real servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/net/CurlSafety.h"
#include "framework/net/VokHttpClient.h"
#include "framework/net/VokHttpRequest.h"
#include "framework/net/VokHttpResponse.h"
#include "support/FaultServer.h"
#include "support/LocalServer.h"
#include "support/SelfSignedCertificate.h"
#include "support/StageDriver.h"
#include "support/TempDir.h"

using kirotest::LocalServer;

namespace {

// Drives the VokHttpClient singleton through whole transfers and checks what reaches the
// callbacks. A test builds requests, sends them and steps scheduler frames by hand; the client's
// worker does the transfers, and answers come back on the stepping thread, where Receiver copies
// them into Delivery records for the checks. Server routes give the answers, and a gate can hold
// one back so that a test can look at the client in mid-transfer. Reference counts are part of
// what is checked: once an answer is delivered or the client destroyed, no request may still hold
// its target. That is why teardown destroys the client before it counts.
struct Delivery {
    std::thread::id thread;
    long frame = 0;
    VokHttpClient* client = nullptr;
    VokHttpRequest* request = nullptr;
    bool succeed = false;
    int code = 0;
    int result = 0;
    std::string body;
    std::string header;
    std::string error;
};

// Advanced by frame() and not reset between tests, so only comparisons between two recorded frames
// mean anything.
long frameCount = 0;

// Callback target for both kinds of callback. It is reference counted, so a test can tell from the
// count whether requests still hold it.
class Receiver : public stage::Ref {
  public:
    // Copies everything out of the response, so the checks can run after the client has let go of
    // it.
    void onResponse(VokHttpClient* client, VokHttpResponse* response) {
        Delivery d;
        d.thread = std::this_thread::get_id();
        d.frame = frameCount;
        d.client = client;
        // Kept for its address only. The sender has usually released the request by the time a
        // test compares it.
        d.request = response->getHttpRequest();
        d.succeed = response->isSucceed();
        d.code = response->getResponseCode();
        d.result = response->getResultCode();
        // Copied by range, not as a C string, so zero bytes in a body survive.
        d.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        d.header.assign(response->getResponseHeader()->begin(),
                        response->getResponseHeader()->end());
        d.error = response->getErrorBuffer();
        deliveries.push_back(d);
    }
    // Worker thread: only records, under its own lock.
    void onProgress(VokHttpRequest*, double downloadTotal, double downloaded, double, double) {
        std::lock_guard<std::mutex> lock(progressMutex);
        progressThreads.insert(std::this_thread::get_id());
        // Kept in order of arrival as (total, downloaded), which lets a test check that the second
        // number does not fall.
        progress.emplace_back(downloadTotal, downloaded);
    }
    // Has no lock, unlike the progress fields: onResponse is expected on the thread that steps the
    // frames, and that thread also reads the list.
    std::vector<Delivery> deliveries;
    std::mutex progressMutex;
    std::set<std::thread::id> progressThreads;
    std::vector<std::pair<double, double>> progress;
};

// Gives each test its own server and receiver. The client is a singleton, made by the first
// getInstance() and destroyed in TearDown, so settings such as timeouts do not carry over to the
// next test.
class VokHttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello body", "text/plain");
        });
        for (int status : {201, 204, 404}) {
            // The status is captured by value, as the handler runs long after the loop variable is
            // gone. No content is set, so the body is empty.
            server.Get(
                "/status/" + std::to_string(status),
                [status](const httplib::Request&, httplib::Response& res) { res.status = status; });
        }
        // Reflects what arrived: a POST of a=1&b=2 to /echo answers "POST /echo [a=1&b=2]". After
        // a redirect it also shows which method the client used for the second request.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + req.path + " [" + req.body + "]", "text/plain");
        };
        server.Post("/echo", echo);
        server.Put("/echo", echo);
        server.Delete("/echo", echo);
        server.Get("/echo", echo);
        // The header lines that reached the server, less the ones the server adds itself.
        server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            std::string out;
            for (const auto& [name, value] : req.headers) {
                // rfind with position 0 can match only at the start, so this is a prefix test.
                if (name.rfind("REMOTE_", 0) == 0 || name.rfind("LOCAL_", 0) == 0) continue;
                out += name + ": " + value + "\n";
            }
            res.set_content(out, "text/plain");
        });
        auto redirect = [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/echo", 302);
        };
        server.Post("/moved", redirect);
        server.Delete("/moved", redirect);
        server.Get("/moved", redirect);
        // Redirects to itself, so only the client's own cap on redirects can end it.
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop", 302);
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname", 302);
        });
        // /hops/n redirects to /hops/n-1; /hops/0 is the page.
        server.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // /hops/2 leads to /hops/1, then /hops/0, then the page: n is exactly the number of
            // redirects the client has to follow.
            const int left = std::stoi(req.matches[1]);
            if (left == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect("/hops/" + std::to_string(left - 1), 302);
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1 << 20, 'b'), "application/octet-stream");
        });
        // More than the client keeps of any answer, in chunks without a length.
        server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream",
                [sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                    // Static, so the 1 MiB block is built once and not for every call of the
                    // provider.
                    static const std::string chunk(1 << 20, 'x');
                    // 80 MiB, sent as 80 blocks, against the client's default bound of 64 MiB. The
                    // end is there so that a client without a bound would still finish, and the
                    // test fail, instead of running on.
                    if (sent >= 80u << 20) {
                        sink.done();
                        return true;
                    }
                    sent += chunk.size();
                    // The result of the write is passed on, so a connection the client has closed
                    // ends the answer early.
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            local->gate().hold();
            // Counted only after the gate has let go, so a count of zero shows that the answer is
            // still held.
            ++heldAnswersLetGo;
            res.set_content("late", "text/plain");
        });
        // n bytes with their length announced, or in chunks without it.
        server.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'b'),
                            "application/octet-stream");
        });
        server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream",
                [left = std::stoul(req.matches[1])](size_t, httplib::DataSink& sink) mutable {
                    if (left == 0) {
                        sink.done();
                        return true;
                    }
                    // /chunked/1000 is written as 300, 300, 300 and 100 bytes; the next call finds
                    // nothing left and ends the answer.
                    const std::string chunk(std::min<size_t>(left, 300), 'c');
                    left -= chunk.size();
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        local = std::make_unique<LocalServer>(server);
        receiver = new Receiver();
    }
    void TearDown() override {
        // The client goes first: this joins its worker and drops its requests, and with them their
        // references to the receiver, before the count is checked.
        VokHttpClient::destroyInstance();
        local.reset();  // lets the held answers go
        // Objects waiting in the pool may still hold a reference, so they have to go before the
        // count is read.
        stage::AutoreleasePool::current().drain();
        // The one left is the fixture's own, from new in SetUp.
        EXPECT_EQ(receiver->getReferenceCount(), 1u) << "a request kept the target";
        receiver->release();
    }

    // The caller owns the one reference returned; sendAll gives it up after sending. The type is a
    // plain int so that a test can pass a value the client does not know.
    VokHttpRequest* makeRequest(int type, const std::string& url) {
        auto* request = new VokHttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        request->setResponseCallback(receiver, VOK_HTTPRESPONSE(Receiver::onResponse));
        return request;
    }
    // Sends and lets go of the requests, then steps frames until that many answers came.
    void sendAll(const std::vector<VokHttpRequest*>& requests) {
        for (VokHttpRequest* request : requests) {
            VokHttpClient::getInstance()->send(request);
            // The client holds its own reference from send on. Afterwards a test may compare the
            // pointer but not look through it.
            request->release();
        }
        // Answers are handed over only while frames are stepped, so the size is still the one from
        // before sending. With 2 deliveries present and 3 requests sent, this waits for 5.
        pumpUntil(receiver->deliveries.size() + requests.size());
    }
    // One engine frame of the scheduler on this (the GL) thread.
    static void frame() {
        // Counted before the update, so an answer delivered inside it is stamped with this frame's
        // number.
        ++frameCount;
        stage::Director::getInstance()->getScheduler()->update(1.0f / 60);
    }
    // Frames while `notDone` holds; transfers are real, so they run in real time.
    static bool pumpWhile(const std::function<bool()>& notDone) {
        // The helper takes the condition to stop on, hence the negation.
        return kirotest::stepUntilInRealTime(frame, [&] { return !notDone(); });
    }
    void pumpUntil(size_t deliveries) {
        ASSERT_TRUE(pumpWhile([&] { return receiver->deliveries.size() < deliveries; }));
        // Exact on purpose: a frame that handed over two answers when one was awaited would
        // overshoot and fail here.
        ASSERT_EQ(receiver->deliveries.size(), deliveries);
    }
    // The client is the scheduler target that hands out answers, and it is paused while nothing is
    // awaited. Asking creates the client if there is none, so do not use this where its absence
    // matters.
    static bool dispatchPaused() {
        return stage::Director::getInstance()->getScheduler()->isTargetPaused(
            VokHttpClient::getInstance());
    }

    // Declared before local, which serves from it by reference and so has to be destroyed first.
    httplib::Server server;
    std::unique_ptr<LocalServer> local;
    Receiver* receiver = nullptr;
    // Atomic because the handler adds to it on a server thread while the test reads it.
    std::atomic<int> heldAnswersLetGo{0};  // /hold answers the gate let go
};

}  // namespace

// Sets success apart from a completed transfer: 201, 204 and 404 all end with result 0, yet
// isSucceed() is false for them.
TEST_F(VokHttpClientTest, OnlyStatus200Succeeds) {
    struct Case {
        std::string path;
        bool succeed;
        int code;
        std::string body;
    } cases[] = {
        {"/hello", true, 200, "hello body"},
        {"/status/201", false, 201, ""},
        {"/status/204", false, 204, ""},
        {"/status/404", false, 404, ""},
    };
    std::vector<VokHttpRequest*> requests;
    for (const Case& c : cases)
        requests.push_back(makeRequest(VokHttpRequest::kHttpGet, local->url(c.path)));
    sendAll(requests);
    // Answers arrive in sending order, so delivery i belongs to case i. Several tests below rely
    // on this.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Delivery& d = receiver->deliveries[i];
        EXPECT_EQ(d.succeed, cases[i].succeed) << cases[i].path;
        EXPECT_EQ(d.code, cases[i].code) << cases[i].path;
        EXPECT_EQ(d.result, 0) << cases[i].path;  // the transfer itself went through
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        EXPECT_EQ(d.client, VokHttpClient::getInstance());
    }
    EXPECT_EQ(receiver->deliveries[0].body, "hello body");
    EXPECT_NE(receiver->deliveries[0].header.find("X-Test: yes\r\n"), std::string::npos);
    // The header text starts with the status line and keeps the line ends as received.
    EXPECT_EQ(receiver->deliveries[0].header.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(receiver->deliveries[0].error, "");
}

TEST_F(VokHttpClientTest, OneAnswerPerFrameInSendingOrderThenTheScheduleRests) {
    EXPECT_TRUE(dispatchPaused());  // nothing awaited yet
    VokHttpRequest* first = makeRequest(VokHttpRequest::kHttpGet, local->url("/hello"));
    VokHttpRequest* second = makeRequest(VokHttpRequest::kHttpGet, local->url("/status/404"));
    sendAll({first, second});
    ASSERT_EQ(receiver->deliveries.size(), 2u);
    EXPECT_EQ(receiver->deliveries[0].request, first);
    EXPECT_EQ(receiver->deliveries[1].request, second);
    // Strictly less: two answers that shared a frame would have equal numbers.
    EXPECT_LT(receiver->deliveries[0].frame, receiver->deliveries[1].frame);
    EXPECT_TRUE(dispatchPaused());
}

// A request counts from send until its answer is delivered: queued, in transfer and
// finished alike, in the client and in the engine's list of background work, whose
// deliverFinished hands the oldest answer over without a frame (the runner's network wait
// relies on this).
TEST_F(VokHttpClientTest, PendingCountCoversEveryRequestUntilItsAnswerIsDelivered) {
    EXPECT_EQ(VokHttpClient::pendingCountOfInstance(), 0);  // none created, none made here
    // The list is shared by the whole process, so the test measures against what is already there
    // instead of expecting zero.
    const size_t before = stage::BackgroundWork::pendingCount();
    for (const char* path : {"/hold", "/hello"}) {
        VokHttpRequest* request = makeRequest(VokHttpRequest::kHttpGet, local->url(path));
        VokHttpClient::getInstance()->send(request);
        request->release();
    }
    VokHttpClient::getInstance()->send(nullptr);  // ignored, not counted
    // From here the first request is in transfer and the second must be queued behind it, which
    // gives one of each to count.
    ASSERT_TRUE(local->gate().waitForArrivals(1));
    EXPECT_EQ(VokHttpClient::getInstance()->pendingCount(), 2);
    // The return value is what is still pending after the call.
    EXPECT_EQ(stage::BackgroundWork::deliverFinished(), before + 2);  // none finished yet
    EXPECT_TRUE(receiver->deliveries.empty());
    local->gate().open();
    pumpUntil(1);
    EXPECT_EQ(VokHttpClient::pendingCountOfInstance(), 1);  // one answer a frame
    // Handed over here, without a frame.
    size_t left = before + 2;
    // deliverFinished takes the place of frame() as the step. It is called repeatedly because the
    // /hello transfer may still be running; left falls from before + 1 to before once its answer
    // is handed over.
    ASSERT_TRUE(kirotest::stepUntilInRealTime(
        [&] { left = stage::BackgroundWork::deliverFinished(); }, [&] { return left == before; }));
    ASSERT_EQ(receiver->deliveries.size(), 2u);
    EXPECT_EQ(receiver->deliveries[1].thread, std::this_thread::get_id());
    EXPECT_EQ(VokHttpClient::pendingCountOfInstance(), 0);
}

TEST_F(VokHttpClientTest, RequestWithoutTargetIsPerformedAndReleased) {
    int hits = 0;
    server.Get("/count", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("n", "text/plain");
    });
    auto* request = new VokHttpRequest();
    request->setUrl(local->url("/count"));
    VokHttpClient::getInstance()->send(request);
    // Ours and at least one of the client's. No frame has run since send, so the answer cannot
    // have been taken yet.
    EXPECT_GT(request->getReferenceCount(), 1u);
    // Its response holds it until the frame that takes the answer; then only we do.
    EXPECT_TRUE(pumpWhile([&] { return request->getReferenceCount() > 1; }));
    EXPECT_EQ(hits, 1);
    // An answer without a callback must also end the wait, or the schedule would keep running for
    // nothing.
    EXPECT_TRUE(dispatchPaused());
    request->release();
}

TEST_F(VokHttpClientTest, HeaderLinesAreSentAsGiven) {
    VokHttpRequest* plain = makeRequest(VokHttpRequest::kHttpGet, local->url("/headers"));
    VokHttpRequest* extra = makeRequest(VokHttpRequest::kHttpGet, local->url("/headers"));
    // Accept is given last but expected first below, because /headers lists the names in the order
    // of the server's header map and not as they were sent.
    extra->setHeaders({"X-One: 1", "X-Two: two words", "Accept: text/plain"});
    sendAll({plain, extra});
    // libcurl's defaults only, then the same with ours added and Accept replaced.
    EXPECT_EQ(receiver->deliveries[0].body,
              "Accept: */*\nHost: 127.0.0.1:" + std::to_string(local->port()) + "\n");
    EXPECT_EQ(receiver->deliveries[1].body,
              "Accept: text/plain\nHost: 127.0.0.1:" + std::to_string(local->port()) +
                  "\nX-One: 1\nX-Two: two words\n");
}

TEST_F(VokHttpClientTest, BodiesArriveExactlyAndOnlyGetAndDeleteFollowRedirects) {
    // The length is given because of the zero byte: without it the string would stop after "bin".
    // The 8 bytes check that a body is sent by size and not up to a terminator.
    const std::string binary("bin\0ary\xff", 8);
    struct Case {
        int type;
        std::string path;
        std::string body;
        bool succeed;
        int code;
        std::string answer;
    } cases[] = {
        {VokHttpRequest::kHttpPost, "/echo", "a=1&b=2", true, 200, "POST /echo [a=1&b=2]"},
        {VokHttpRequest::kHttpPut, "/echo", binary, true, 200, "PUT /echo [" + binary + "]"},
        {VokHttpRequest::kHttpPost, "/echo", "", true, 200, "POST /echo []"},
        {VokHttpRequest::kHttpGet, "/moved", "", true, 200, "GET /echo []"},
        {VokHttpRequest::kHttpDelete, "/moved", "", true, 200, "DELETE /echo []"},
        {VokHttpRequest::kHttpPost, "/moved", "x", false, 302, ""},
    };
    std::vector<VokHttpRequest*> requests;
    for (const Case& c : cases) {
        VokHttpRequest* request = makeRequest(c.type, local->url(c.path));
        // For the cases with an empty body this passes a size of 0; a POST must still go out as a
        // POST.
        request->setRequestData(c.body.data(), c.body.size());
        requests.push_back(request);
    }
    sendAll(requests);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Delivery& d = receiver->deliveries[i];
        EXPECT_EQ(d.succeed, cases[i].succeed) << i;
        EXPECT_EQ(d.code, cases[i].code) << i;
        // For the POST that is not redirected only the 302 counts; the body the server sends with
        // it is not compared.
        if (cases[i].succeed) {
            EXPECT_EQ(d.body, cases[i].answer) << i;
        }
    }
}

TEST_F(VokHttpClientTest, ProgressArrivesOnTheWorkerAndRises) {
    VokHttpRequest* request = makeRequest(VokHttpRequest::kHttpGet, local->url("/big"));
    request->setProgressCallback(receiver, VOK_HTTPPROGRESS(Receiver::onProgress));
    sendAll({request});
    ASSERT_TRUE(receiver->deliveries[0].succeed);
    // The same lock as in onProgress, since the fields are written on another thread.
    std::lock_guard<std::mutex> lock(receiver->progressMutex);
    ASSERT_FALSE(receiver->progress.empty());
    // No report came on the test's thread, and the next check adds that all came from a single
    // one.
    EXPECT_EQ(receiver->progressThreads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(receiver->progressThreads.size(), 1u);
    // Equal neighbours are allowed, as the same amount may be reported more than once.
    for (size_t i = 1; i < receiver->progress.size(); ++i)
        EXPECT_GE(receiver->progress[i].second, receiver->progress[i - 1].second);
    EXPECT_EQ(receiver->progress.back().first, double(1 << 20));
    EXPECT_EQ(receiver->progress.back().second, double(1 << 20));
}

// Each callback set on a request holds its own reference to the target, so the sender may release
// the target right after sending.
TEST_F(VokHttpClientTest, TargetsLiveUntilTheAnswerIsDelivered) {
    auto* owned = new Receiver();
    auto* request = new VokHttpRequest();
    request->setUrl(local->url("/hello"));
    request->setResponseCallback(owned, VOK_HTTPRESPONSE(Receiver::onResponse));
    request->setProgressCallback(owned, VOK_HTTPPROGRESS(Receiver::onProgress));
    VokHttpClient::getInstance()->send(request);
    request->release();
    owned->release();  // its owner lets go while the answer is on its way
    // 1 from new, 2 more for the two callbacks, less the one just released. No frame has run, so
    // neither callback's reference can be gone.
    ASSERT_EQ(owned->getReferenceCount(), 2u);
    owned->retain();  // only to look at it afterwards
    EXPECT_TRUE(pumpWhile([&] { return owned->deliveries.empty(); }));
    EXPECT_EQ(owned->deliveries[0].body, "hello body");
    // The retain above made it 3; delivery gave back the two of the callbacks, and ours is left.
    EXPECT_EQ(owned->getReferenceCount(), 1u);
    owned->release();
}

// Two ways to run out of time: a server that never answers, and one that keeps sending too slowly
// to finish within the whole limit.
TEST_F(VokHttpClientTest, ConnectAndWholeTransferTimeouts) {
    kirotest::SilentListener silent;
    VokHttpClient* client = VokHttpClient::getInstance();
    client->setTimeoutForConnect(1);
    client->setTimeoutForRead(2);
    EXPECT_EQ(client->getTimeoutForConnect(), 1);
    EXPECT_EQ(client->getTimeoutForRead(), 2);
    kirotest::FaultServer faults;
    sendAll({makeRequest(VokHttpRequest::kHttpGet, silent.url()),
             // the whole transfer is limited, also while bytes keep coming
             makeRequest(VokHttpRequest::kHttpGet, faults.url("/drip"))});
    for (const Delivery& d : receiver->deliveries) {
        EXPECT_FALSE(d.succeed);
        EXPECT_EQ(d.result, CURLE_OPERATION_TIMEDOUT);
        EXPECT_NE(d.error, "");
    }
    // -1 stands for no status received.
    EXPECT_EQ(receiver->deliveries[0].code, -1);
    // Together with succeed being false, this shows that a status of 200 is not enough: the
    // transfer has to complete as well.
    EXPECT_EQ(receiver->deliveries[1].code, 200);  // the status had arrived
}

// Every kind of failure must still produce exactly one answer, with libcurl's result code and an
// error text, in its place in the order.
TEST_F(VokHttpClientTest, MisbehavingServersEndInTheFailurePath) {
    kirotest::FaultServer faults;
    kirotest::TempDir dir("kiro-tls");
    // Signed by itself and not by an authority the client knows, so the handshake has to fail and
    // the handler must not be reached.
    ASSERT_TRUE(kirotest::makeSelfSignedCertificate(dir.file("cert.pem"), dir.file("key.pem")));
    httplib::SSLServer tls(dir.file("cert.pem").c_str(), dir.file("key.pem").c_str());
    ASSERT_TRUE(tls.is_valid());
    bool tlsServed = false;
    tls.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        tlsServed = true;
        res.set_content("secret", "text/plain");
    });
    LocalServer tlsServer(tls);
    // This limit is what ends the /no-answer case.
    VokHttpClient::getInstance()->setTimeoutForRead(3);
    struct Case {
        std::string url;
        int result;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(kirotest::refusedPort()) + "/",
         CURLE_COULDNT_CONNECT},
        {faults.url("/no-answer"), CURLE_OPERATION_TIMEDOUT},
        {faults.url("/reset"), CURLE_RECV_ERROR},
        {faults.url("/short"), CURLE_PARTIAL_FILE},
        {faults.url("/bad-chunked"), CURLE_RECV_ERROR},
        {local->url("/loop"), CURLE_TOO_MANY_REDIRECTS},
        {local->url("/to-file"), CURLE_UNSUPPORTED_PROTOCOL},
        {"file:///etc/hostname", CURLE_UNSUPPORTED_PROTOCOL},
        {tlsServer.url("/secret", "https"), CURLE_PEER_FAILED_VERIFICATION},
    };
    std::vector<VokHttpRequest*> requests;
    for (const Case& c : cases) requests.push_back(makeRequest(VokHttpRequest::kHttpGet, c.url));
    // The worker goes on after every failure.
    requests.push_back(makeRequest(VokHttpRequest::kHttpGet, local->url("/hello")));
    sendAll(requests);
    // Runs over the cases only. The extra /hello sent last is checked through back().
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Delivery& d = receiver->deliveries[i];
        EXPECT_FALSE(d.succeed) << cases[i].url;
        EXPECT_EQ(d.result, cases[i].result) << cases[i].url << ": " << d.error;
        EXPECT_NE(d.error, "") << cases[i].url;
    }
    EXPECT_FALSE(tlsServed);
    EXPECT_TRUE(receiver->deliveries.back().succeed);
}

// One request needs exactly the permitted number of redirects, the other one more, so a cap that
// is off by one in either direction fails.
TEST_F(VokHttpClientTest, RedirectsAreFollowedUpToTheCapTheEngineClientHasToo) {
    sendAll({makeRequest(VokHttpRequest::kHttpGet,
                         local->url("/hops/" + std::to_string(stage::kMaximumRedirects))),
             makeRequest(VokHttpRequest::kHttpGet,
                         local->url("/hops/" + std::to_string(stage::kMaximumRedirects + 1)))});
    // The references into deliveries stay valid because nothing more is delivered in this test; a
    // further push_back could move the records.
    const Delivery& atCap = receiver->deliveries[0];
    EXPECT_TRUE(atCap.succeed) << atCap.error;
    EXPECT_EQ(atCap.body, "arrived");
    const Delivery& beyond = receiver->deliveries[1];
    EXPECT_FALSE(beyond.succeed);
    EXPECT_EQ(beyond.result, CURLE_TOO_MANY_REDIRECTS) << beyond.error;
}

TEST_F(VokHttpClientTest, AnswersBeyondTheCapFail) {
    sendAll({makeRequest(VokHttpRequest::kHttpGet, local->url("/endless")),
             makeRequest(VokHttpRequest::kHttpGet, local->url("/hello"))});
    const Delivery& endless = receiver->deliveries[0];
    EXPECT_FALSE(endless.succeed);
    // Chunked answers announce no length, so the excess shows only while data arrives. Refusing it
    // in the write callback is what libcurl reports as a write error.
    EXPECT_EQ(endless.result, CURLE_WRITE_ERROR) << endless.error;
    EXPECT_LE(endless.body.size(), VokHttpClient::kDefaultMaximumResponseBytes);
    EXPECT_TRUE(receiver->deliveries[1].succeed);
}

TEST_F(VokHttpClientTest, TheAnswerBoundIsASettingOfTheClient) {
    VokHttpClient* client = VokHttpClient::getInstance();
    EXPECT_EQ(client->getMaximumResponseBytes(), size_t(64) << 20);
    // The bound is inclusive: 1000 bytes pass a bound of 1000 and 1001 do not. Zero is a real
    // bound and does not mean unlimited: an empty answer passes, a single byte fails.
    const struct {
        size_t bound;
        std::string path;
        int result;  // CURLE_OK: delivered whole
    } cases[] = {
        {1000, "/bytes/1000", CURLE_OK},
        {1000, "/chunked/1000", CURLE_OK},
        {1000, "/bytes/1001", CURLE_FILESIZE_EXCEEDED},  // refused on its announced length
        {1000, "/chunked/1001", CURLE_WRITE_ERROR},      // refused as it grows past the bound
        {1000, "/big", CURLE_FILESIZE_EXCEEDED},
        {0, "/bytes/0", CURLE_OK},
        {0, "/chunked/1", CURLE_WRITE_ERROR},
        {VokHttpClient::kDefaultMaximumResponseBytes, "/big", CURLE_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bound) + " " + c.path);
        // One client serves all the cases, so this also shows that a changed bound applies to the
        // next request sent.
        client->setMaximumResponseBytes(c.bound);
        EXPECT_EQ(client->getMaximumResponseBytes(), c.bound);
        // Earlier cases leave their deliveries in the list, so the old size is the index of the
        // new one.
        const size_t before = receiver->deliveries.size();
        sendAll({makeRequest(VokHttpRequest::kHttpGet, local->url(c.path))});
        const Delivery& d = receiver->deliveries[before];
        EXPECT_EQ(d.result, c.result) << d.error;
        EXPECT_EQ(d.succeed, c.result == CURLE_OK);
        EXPECT_LE(d.body.size(), c.bound);
        if (c.result != CURLE_OK) {
            EXPECT_NE(d.error, "");
        }
    }
}

TEST_F(VokHttpClientTest, UnknownTypePerformsNothing) {
    int hits = 0;
    server.Get("/count", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("n", "text/plain");
    });
    // The server is never contacted, yet an answer still comes: sendAll would fail without one. A
    // caller waiting for its callback is not left hanging.
    sendAll({makeRequest(7, local->url("/count"))});
    EXPECT_FALSE(receiver->deliveries[0].succeed);
    EXPECT_EQ(receiver->deliveries[0].code, -1);
    EXPECT_EQ(hits, 0);
}

TEST_F(VokHttpClientTest, DestroyAbandonsAStalledTransferAtOnceAndDropsQueuedWork) {
    for (const char* path : {"/hold", "/hello", "/hello"}) {
        VokHttpRequest* request = makeRequest(VokHttpRequest::kHttpGet, local->url(path));
        request->setProgressCallback(receiver, VOK_HTTPPROGRESS(Receiver::onProgress));
        VokHttpClient::getInstance()->send(request);
        request->release();
    }
    ASSERT_TRUE(local->gate().waitForArrivals(1));  // the worker is inside the first transfer
    VokHttpClient::destroyInstance();
    // The worker is gone (destroy joined it) while the server still holds its answer.
    EXPECT_EQ(heldAnswersLetGo.load(), 0);
    // Gives an answer left behind in the scheduler the chance to show itself.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(receiver->deliveries.empty());
    // Three requests with two callbacks each held six references, whether in transfer or queued;
    // all are gone and the fixture's own is left.
    EXPECT_EQ(receiver->getReferenceCount(), 1u);  // every request let go of it
    local->gate().open();

    // A fresh client with a fresh worker.
    sendAll({makeRequest(VokHttpRequest::kHttpGet, local->url("/hello"))});
    EXPECT_TRUE(receiver->deliveries[0].succeed);
}

// Destroying the client from inside its own dispatch must not break the frame that is running, and
// must drop the answers still to come.
TEST_F(VokHttpClientTest, CallBackMayDestroyTheClient) {
    struct Destroyer : Receiver {
        void destroy(VokHttpClient* client, VokHttpResponse* response) {
            // Recorded first, while the client and the response are still there to read from.
            onResponse(client, response);
            VokHttpClient::destroyInstance();
        }
    };
    auto* destroyer = new Destroyer();
    for (int i = 0; i < 3; ++i) {
        auto* request = new VokHttpRequest();
        request->setUrl(local->url("/hello"));
        request->setResponseCallback(destroyer, VOK_HTTPRESPONSE(Destroyer::destroy));
        VokHttpClient::getInstance()->send(request);
        request->release();
    }
    EXPECT_TRUE(pumpWhile([&] { return destroyer->deliveries.empty(); }));
    // frame() touches only the scheduler, so no new client is created here and any late answer
    // would have to come from the destroyed one.
    for (int i = 0; i < 10; ++i) frame();
    // One and not three: the first callback destroyed the client, and the other two requests went
    // with it.
    EXPECT_EQ(destroyer->deliveries.size(), 1u);
    EXPECT_EQ(destroyer->getReferenceCount(), 1u);
    destroyer->release();
}

// Mostly for the thread sanitizer build: many requests through one worker, progress on.
TEST_F(VokHttpClientTest, AThousandRequests) {
    std::vector<VokHttpRequest*> requests;
    for (int i = 0; i < 1000; ++i) {
        VokHttpRequest* request = makeRequest(
            i % 2 ? VokHttpRequest::kHttpPost : VokHttpRequest::kHttpGet, local->url("/echo"));
        // This string dies at the end of each pass, so the echoes can match only if the request
        // keeps its own copy of the bytes.
        const std::string body = std::to_string(i);
        request->setRequestData(body.data(), body.size());
        request->setProgressCallback(receiver, VOK_HTTPPROGRESS(Receiver::onProgress));
        requests.push_back(request);
    }
    sendAll(requests);
    for (int i = 0; i < 1000; ++i) {
        const Delivery& d = receiver->deliveries[i];
        // ASSERT, not EXPECT, so one broken transfer does not print a thousand failures.
        ASSERT_TRUE(d.succeed) << i << ": " << d.error;
        // Request 7 is a POST and echoes "POST /echo [7]". Request 8 is a GET and echoes "GET
        // /echo []": the data set on it is not sent.
        ASSERT_EQ(d.body, i % 2 ? "POST /echo [" + std::to_string(i) + "]" : "GET /echo []");
    }
}
