#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/net/CurlSafety.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "support/FaultServer.h"
#include "support/LocalServer.h"
#include "support/SelfSignedCertificate.h"
#include "support/StageDriver.h"
#include "support/TempDir.h"

using stage::HttpClient;
using stage::HttpRequest;
using stage::HttpResponse;

namespace {

// What a target saw in its call-back.
struct Delivery {
    std::thread::id thread;
    HttpClient* client = nullptr;
    bool succeed = false;
    long code = 0;
    std::string body;
    std::string header;
    std::string error;
    HttpResponse::Failure failure = HttpResponse::Failure::None;
    std::string tag;
    size_t bodyCapacity = 0;
};

class Receiver : public stage::Ref {
  public:
    // Runs inside the call-back, after the delivery was recorded.
    std::function<void(HttpClient*)> then;

    void onResponse(HttpClient* client, HttpResponse* response) {
        Delivery d;
        d.thread = std::this_thread::get_id();
        d.client = client;
        d.succeed = response->isSucceed();
        d.code = response->getResponseCode();
        d.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        d.bodyCapacity = response->getResponseData()->capacity();
        d.header.assign(response->getResponseHeader()->begin(),
                        response->getResponseHeader()->end());
        d.error = response->getErrorBuffer();
        d.failure = response->getFailure();
        d.tag = response->getHttpRequest()->getTag();
        deliveries.push_back(d);
        if (then) then(client);
    }
    std::vector<Delivery> deliveries;
};

class HttpClientTest : public ::testing::Test {
  protected:
    static constexpr size_t kCap = 64u << 20;  // what the client keeps of an answer
    static constexpr size_t kNearCap = kCap - 12345;

    void SetUp() override {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello body", "text/plain");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + req.path + " " + req.get_header_value("X-Kiro") +
                                " [" + req.body + "]",
                            "text/plain");
        };
        server.Post("/echo", echo);
        server.Put("/echo", echo);
        server.Delete("/echo", echo);
        // /hops/n redirects to /hops/n-1; /hops/0 is the page.
        server.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect("/hops/" + std::to_string(left - 1), 302);
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            local->gate().hold();
            res.set_content("late", "text/plain");
        });
        // Sends more than the client keeps of any answer, in chunks without a length.
        server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream",
                [sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                    static const std::string chunk(1 << 20, 'x');
                    if (sent >= 80u << 20) {
                        sink.done();
                        return true;
                    }
                    sent += chunk.size();
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        // Just under the 64 MiB the client keeps, in chunks of an odd size.
        server.Get("/nearcap", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream",
                [left = kNearCap](size_t, httplib::DataSink& sink) mutable {
                    static const std::string chunk(999983, 'n');
                    if (left == 0) {
                        sink.done();
                        return true;
                    }
                    size_t now = std::min(left, chunk.size());
                    left -= now;
                    return sink.write(chunk.data(), now);
                });
        });
        // Eight bytes, one every 300 ms: slow, but finished in a few seconds.
        server.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "text/plain", [sent = 0](size_t, httplib::DataSink& sink) mutable {
                    if (sent == 8) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    ++sent;
                    return sink.write("t", 1);
                });
        });
        // Two bytes a second for five minutes: never stalled, never done in time. Ends
        // early once the client hangs up or the test is over.
        server.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "text/plain", [this, sent = 0](size_t, httplib::DataSink& sink) mutable {
                    if (sent == 600) {
                        sink.done();
                        return true;
                    }
                    if (!local->gate().closedAfter(std::chrono::milliseconds(500))) return false;
                    ++sent;
                    return sink.write("d", 1);
                });
        });
        local = std::make_unique<kirotest::LocalServer>(server);
        receiver = new Receiver();
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        // Lets the held answers go and joins the handlers before the pointer they read
        // is cleared.
        local->stop();
        local.reset();
        EXPECT_EQ(receiver->getReferenceCount(), 1u) << "the client kept the target";
        receiver->release();
        stage::AutoreleasePool::current().drain();
    }

    HttpRequest* makeRequest(HttpRequest::Type type, const std::string& url,
                             const std::string& tag = "") {
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        request->setTag(tag);
        request->setResponseCallback(receiver, STAGE_HTTPRESPONSE(Receiver::onResponse));
        return request;
    }
    // Sends, drops our reference, and ticks the scheduler on this (the GL) thread
    // until that many responses have arrived; bounded by the wall clock because the
    // transfer is real.
    void sendAll(const std::vector<HttpRequest*>& requests) {
        for (HttpRequest* request : requests) {
            HttpClient::getInstance()->send(request);
            request->release();
        }
        pumpUntil(requests.size());
    }
    void pumpUntil(size_t deliveries) {
        kirotest::stepUntilInRealTime(
            [] { stage::Director::getInstance()->getScheduler()->update(1.0f / 60); },
            [&] { return receiver->deliveries.size() >= deliveries; });
        ASSERT_EQ(receiver->deliveries.size(), deliveries);
    }

    httplib::Server server;
    std::unique_ptr<kirotest::LocalServer> local;
    Receiver* receiver = nullptr;
};

}  // namespace

TEST_F(HttpClientTest, OkWithBodyOnTheGlThread) {
    HttpRequest* request = makeRequest(HttpRequest::Type::Get, local->url("/hello"), "greeting");
    EXPECT_EQ(receiver->getReferenceCount(), 2u);  // the request holds its target
    sendAll({request});
    const Delivery& d = receiver->deliveries[0];
    EXPECT_EQ(d.thread, std::this_thread::get_id());
    EXPECT_EQ(d.client, HttpClient::getInstance());
    EXPECT_TRUE(d.succeed);
    EXPECT_EQ(d.code, 200);
    EXPECT_EQ(d.body, "hello body");
    EXPECT_NE(d.header.find("X-Test: yes"), std::string::npos);
    EXPECT_EQ(d.tag, "greeting");
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(receiver->getReferenceCount(), 1u);  // released after delivery
}

TEST_F(HttpClientTest, MethodsHeadersAndBodiesInSendingOrder) {
    struct Case {
        HttpRequest::Type type;
        std::string body;
        std::string answer;
    } cases[] = {
        {HttpRequest::Type::Post, "a=1&b=2", "POST /echo kiro [a=1&b=2]"},
        {HttpRequest::Type::Put, std::string("bin\0ary", 7),
         std::string("PUT /echo kiro [bin\0ary]", 24)},
        {HttpRequest::Type::Delete, "", "DELETE /echo kiro []"},
        {HttpRequest::Type::Post, "", "POST /echo kiro []"},
    };
    std::vector<HttpRequest*> requests;
    int index = 0;
    for (const Case& c : cases) {
        HttpRequest* request = makeRequest(c.type, local->url("/echo"), std::to_string(index++));
        request->setHeaders({"X-Kiro: kiro", "Content-Type: application/octet-stream"});
        request->setRequestData(c.body.data(), c.body.size());
        requests.push_back(request);
    }
    sendAll(requests);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Delivery& d = receiver->deliveries[i];
        EXPECT_EQ(d.tag, std::to_string(i));  // one at a time, in the order sent
        EXPECT_EQ(d.code, 200) << i;
        EXPECT_EQ(d.body, cases[i].answer) << i;
        EXPECT_EQ(d.thread, std::this_thread::get_id());
    }
}

TEST_F(HttpClientTest, NotFoundIsAFailureWithItsStatus) {
    sendAll({makeRequest(HttpRequest::Type::Get, local->url("/missing"))});
    const Delivery& d = receiver->deliveries[0];
    EXPECT_FALSE(d.succeed);
    EXPECT_EQ(d.code, 404);
    EXPECT_NE(d.error, "");
}

TEST_F(HttpClientTest, ConnectTimeout) {
    kirotest::SilentListener silent;
    HttpClient::getInstance()->setTimeoutForConnect(1);
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForConnect(), 1);
    sendAll({makeRequest(HttpRequest::Type::Get, silent.url())});
    const Delivery& d = receiver->deliveries[0];
    EXPECT_FALSE(d.succeed);
    EXPECT_EQ(d.code, -1);
    // The kind of failure: libcurl's wording differs with where the timeout struck.
    EXPECT_EQ(d.failure, HttpResponse::Failure::TimedOut) << d.error;
    EXPECT_NE(d.error, "");
}

TEST_F(HttpClientTest, ReadTimeout) {
    HttpClient::getInstance()->setTimeoutForRead(1);
    sendAll({makeRequest(HttpRequest::Type::Get, local->url("/slow"))});
    const Delivery& d = receiver->deliveries[0];
    EXPECT_FALSE(d.succeed);
    EXPECT_EQ(d.code, -1);
    EXPECT_NE(d.error, "");
    EXPECT_EQ(d.body, "");
}

// The read timeout is a deadline for the whole transfer: a server dripping two bytes a
// second (under a mere stall rule it would hold the worker for its five minutes, past
// the two the test waits) fails, and the request queued behind it still gets through.
TEST_F(HttpClientTest, ReadTimeoutBoundsTheWholeTransfer) {
    HttpClient::getInstance()->setTimeoutForRead(1);
    sendAll({makeRequest(HttpRequest::Type::Get, local->url("/drip"), "drip"),
             makeRequest(HttpRequest::Type::Get, local->url("/hello"), "after")});
    const Delivery& drip = receiver->deliveries[0];
    EXPECT_EQ(drip.tag, "drip");
    EXPECT_FALSE(drip.succeed);
    EXPECT_EQ(drip.code, 200);  // the status line came, the answer did not
    EXPECT_EQ(drip.body, "");
    EXPECT_NE(drip.error, "");
    const Delivery& after = receiver->deliveries[1];
    EXPECT_TRUE(after.succeed) << after.error;
    EXPECT_EQ(after.body, "hello body");
}

TEST_F(HttpClientTest, ReadTimeoutZeroIsNoLimit) {
    HttpClient::getInstance()->setTimeoutForRead(0);
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), 0);
    sendAll({makeRequest(HttpRequest::Type::Get, local->url("/trickle"))});
    const Delivery& d = receiver->deliveries[0];
    EXPECT_TRUE(d.succeed) << d.error;
    EXPECT_EQ(d.body, "tttttttt");
}

TEST_F(HttpClientTest, OnlyWebUrlsAreFetched) {
    std::vector<HttpRequest*> requests = {
        makeRequest(HttpRequest::Type::Get, "file:///etc/hostname", "file"),
        makeRequest(HttpRequest::Type::Get, "not a url", "garbage"),
        makeRequest(HttpRequest::Type::Unknown, local->url("/hello"), "untyped"),
    };
    sendAll(requests);
    for (const Delivery& d : receiver->deliveries) {
        EXPECT_FALSE(d.succeed) << d.tag;
        EXPECT_EQ(d.code, -1) << d.tag;
        EXPECT_EQ(d.body, "") << d.tag;
        EXPECT_NE(d.error, "") << d.tag;
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheCapTheFrameworkClientHasToo) {
    sendAll({makeRequest(HttpRequest::Type::Get,
                         local->url("/hops/" + std::to_string(stage::kMaximumRedirects))),
             makeRequest(HttpRequest::Type::Get,
                         local->url("/hops/" + std::to_string(stage::kMaximumRedirects + 1)))});
    const Delivery& atCap = receiver->deliveries[0];
    EXPECT_TRUE(atCap.succeed) << atCap.error;
    EXPECT_EQ(atCap.body, "arrived");
    const Delivery& beyond = receiver->deliveries[1];
    EXPECT_FALSE(beyond.succeed);
    EXPECT_EQ(beyond.failure, HttpResponse::Failure::Other);
    EXPECT_EQ(beyond.body, "");
    EXPECT_NE(beyond.error, "");
}

TEST_F(HttpClientTest, OversizedAnswersAreCutOff) {
    sendAll({makeRequest(HttpRequest::Type::Get, local->url("/endless"), "endless"),
             makeRequest(HttpRequest::Type::Get, local->url("/hello"), "after")});
    const Delivery& endless = receiver->deliveries[0];
    EXPECT_FALSE(endless.succeed);
    EXPECT_EQ(endless.body, "");
    EXPECT_NE(endless.error, "");
    // The worker goes on with the next request.
    EXPECT_TRUE(receiver->deliveries[1].succeed);
    EXPECT_EQ(receiver->deliveries[1].body, "hello body");
}

// Growing the body by doubling must stop at the cap: an answer just below it is held in
// no more than the cap, not in a buffer of twice its size.
TEST_F(HttpClientTest, AnswersNearTheCapAreHeldWithinTheCap) {
    sendAll({makeRequest(HttpRequest::Type::Get, local->url("/nearcap"))});
    const Delivery& d = receiver->deliveries[0];
    ASSERT_TRUE(d.succeed) << d.error;
    EXPECT_EQ(d.body.size(), kNearCap);
    EXPECT_LE(d.bodyCapacity, kCap);
}

TEST_F(HttpClientTest, CallBacksMaySendAgainOrDestroyTheClient) {
    // A call-back that sends the next request, as a two-step download does.
    std::string next = local->url("/hello");
    receiver->then = [&](HttpClient* client) {
        receiver->then = nullptr;
        HttpRequest* request = makeRequest(HttpRequest::Type::Get, next, "second");
        client->send(request);
        request->release();
    };
    sendAll({makeRequest(HttpRequest::Type::Get, local->url("/hello"), "first")});
    pumpUntil(2);
    EXPECT_EQ(receiver->deliveries[1].tag, "second");
    EXPECT_TRUE(receiver->deliveries[1].succeed);

    // A call-back that destroys the client: later answers are dropped, nothing leaks.
    receiver->deliveries.clear();
    receiver->then = [](HttpClient*) { HttpClient::destroyInstance(); };
    for (const char* tag : {"a", "b", "c"}) {
        HttpRequest* request = makeRequest(HttpRequest::Type::Get, local->url("/hello"), tag);
        HttpClient::getInstance()->send(request);
        request->release();
    }
    pumpUntil(1);
    for (int i = 0; i < 20; ++i) stage::Director::getInstance()->getScheduler()->update(1.0f / 60);
    EXPECT_EQ(receiver->deliveries.size(), 1u);
    receiver->then = nullptr;
}

// Requests count in the engine's list of background work from send until delivery, and
// its deliverFinished hands finished answers over at once, without a frame (the runner's
// network wait stands on this).
TEST_F(HttpClientTest, CountsInBackgroundWorkUntilDelivered) {
    const size_t before = stage::BackgroundWork::pendingCount();
    for (const char* path : {"/slow", "/hello"}) {
        HttpRequest* request = makeRequest(HttpRequest::Type::Get, local->url(path), path);
        HttpClient::getInstance()->send(request);
        request->release();
    }
    ASSERT_TRUE(local->gate().waitForArrivals(1));
    EXPECT_EQ(stage::BackgroundWork::deliverFinished(), before + 2);  // none finished yet
    EXPECT_TRUE(receiver->deliveries.empty());
    local->gate().open();
    // Handed over here, without a frame.
    size_t left = before + 2;
    ASSERT_TRUE(kirotest::stepUntilInRealTime(
        [&] { left = stage::BackgroundWork::deliverFinished(); }, [&] { return left == before; }));
    ASSERT_EQ(receiver->deliveries.size(), 2u);
    EXPECT_EQ(receiver->deliveries[0].tag, "/slow");
    EXPECT_EQ(receiver->deliveries[1].tag, "/hello");
    EXPECT_EQ(receiver->deliveries[1].thread, std::this_thread::get_id());
    EXPECT_EQ(HttpClient::getPendingCountOfInstance(), 0);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingWorkWithoutCalls) {
    for (const char* path : {"/slow", "/hello"}) {
        HttpRequest* request = makeRequest(HttpRequest::Type::Get, local->url(path));
        HttpClient::getInstance()->send(request);
        request->release();  // the client holds the request (and so the receiver) now
    }
    stage::Director::getInstance()->getScheduler()->update(1.0f / 60);
    HttpClient::destroyInstance();  // aborts the slow transfer, drops the queued one
    for (int i = 0; i < 10; ++i) stage::Director::getInstance()->getScheduler()->update(1.0f / 60);
    EXPECT_TRUE(receiver->deliveries.empty());
    // TearDown checks that both requests let go of the receiver.
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefused) {
    kirotest::TempDir dir("kiro-tls");
    std::string certPath = dir.file("cert.pem"), keyPath = dir.file("key.pem");
    ASSERT_TRUE(kirotest::makeSelfSignedCertificate(certPath, keyPath));
    bool served = false;
    {
        httplib::SSLServer tls(certPath.c_str(), keyPath.c_str());
        ASSERT_TRUE(tls.is_valid());
        tls.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
            served = true;
            res.set_content("secret", "text/plain");
        });
        kirotest::LocalServer running(tls);
        sendAll({makeRequest(HttpRequest::Type::Get, running.url("/secret", "https"))});
    }
    const Delivery& d = receiver->deliveries[0];
    EXPECT_FALSE(d.succeed);
    EXPECT_EQ(d.code, -1);
    EXPECT_EQ(d.body, "");
    EXPECT_FALSE(served);
    EXPECT_NE(d.error.find("certificate"), std::string::npos) << d.error;
}
