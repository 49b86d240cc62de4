// The download manager and the update checker through the real Java DownloadBridge, against
// servers on 127.0.0.1. The test thread is the GL thread: it steps engine frames and runs
// the host's queued Java work, which is where the bridge's answers arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/jni/JvmEnvironment.h"
#include "framework/net/VokAppUpdateChecker.h"
#include "framework/net/VokDownloadJni.h"
#include "framework/net/VokDownloadManager.h"
#include "support/FaultServer.h"
#include "support/LocalServer.h"
#include "support/SelfSignedCertificate.h"
#include "support/StageDriver.h"
#include "support/TempDir.h"

// Declared here so that a test can call the native completion entry directly, with an id no
// download was ever given.
extern "C" JNIEXPORT void JNICALL
Java_app_kiro_lib_devicebridge_http_DownloadBridge_returnCompletedCpp(JNIEnv*, jclass, jstring);

namespace fs = std::filesystem;
using kirotest::LocalServer;
using stage::JavaBridgeCall;

namespace {

std::string readFile(const std::string& path) {
    // Opened in binary so that sizes and bytes compare exactly. A missing file reads as "", so
    // tests that care about absence ask fs::exists instead.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What one download's listeners saw.
class Listener : public stage::Ref {
  public:
    void onProgress(float current, float total) { progress.emplace_back(current, total); }
    void onCompleted(std::string path) { completed.push_back(path); }
    void onError(std::string title, std::string message, int code) {
        errors.push_back({title, message, code});
    }
    struct Error {
        std::string title, message;
        int code;
    };
    std::vector<std::pair<float, float>> progress;
    std::vector<std::string> completed;
    std::vector<Error> errors;
    // True from the first answer on, whichever kind it is. It does not tell how many came, so the
    // tests check the list sizes separately.
    bool answered() const { return !completed.empty() || !errors.empty(); }
};

// Hands out a body chunk by chunk, each only when the test lets it go.
struct Tap {
    // Guards the count between the test thread, which releases chunks, and the server's threads,
    // which wait for them.
    std::mutex mutex;
    std::condition_variable changed;
    // A count, not an index: chunk n may go once released is greater than n. With released at 1
    // only chunk 0 passes.
    size_t released = 0;

    bool waitFor(size_t chunk) {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before sleeping, so a release that came earlier is not missed.
        // After 120 seconds the wait gives up and returns false, so a failed test cannot block a
        // server thread for good.
        return changed.wait_for(lock, std::chrono::seconds(120), [&] { return released > chunk; });
    }
    void release(size_t chunks) {
        std::lock_guard<std::mutex> lock(mutex);
        // Sets the total and does not add to it. Setting kChunks lets the chunks 0 to 7 go; a
        // waitFor(kChunks) needs kChunks + 1.
        released = chunks;
        changed.notify_all();
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return released;
    }
};

// Eight chunks of 10000 make 80000 bytes. Whole numbers of this size are exact in a float, so
// progress values can be compared for equality.
constexpr size_t kChunk = 10000;
constexpr size_t kChunks = 8;

// Sets a Java system property ("" reads as unset in the Java layer's settings).
void setJavaProperty(const std::string& name, const std::string& value) {
    // FullPath goes with a complete class name, as here for a JDK class. The DownloadBridge call
    // further down does without it and names the class below the app's package.
    JavaBridgeCall("java/lang/System", "setProperty",
                   "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                   JavaBridgeCall::FullPath{})
        .callString(name, value);
}

// A Java setting for the length of a scope.
class ScopedJavaSetting {
  public:
    ScopedJavaSetting(std::string name, const std::string& value) : name_(std::move(name)) {
        setJavaProperty(name_, value);
    }
    // Unsets the property and does not restore an earlier value, so the end of an inner scope also
    // clears the setting of an outer scope with the same name.
    ~ScopedJavaSetting() { setJavaProperty(name_, ""); }
    // A copy would unset the property when it is destroyed, while the other object still counts on
    // it.
    ScopedJavaSetting(const ScopedJavaSetting&) = delete;
    ScopedJavaSetting& operator=(const ScopedJavaSetting&) = delete;

  private:
    std::string name_;
};

// The JVM's thread counts (java.lang.management.ThreadMXBean): "getThreadCount",
// "getPeakThreadCount"; "resetPeakThreadCount" (signature "()V") sets the peak to the live
// count. -1 when the JVM cannot tell.
int jvmThreads(const char* method, const char* signature = "()I") {
    JNIEnv* env = kirotest::Jvm::env();
    // Tells whether a Java exception is pending and clears it. Most JNI calls may not be made
    // while one is pending, so this is asked before going on to the next step.
    auto failed = [env] {
        if (!env->ExceptionCheck()) return false;
        env->ExceptionClear();
        return true;
    };
    int count = -1;
    jclass factory = env->FindClass("java/lang/management/ManagementFactory");
    jclass type = env->FindClass("java/lang/management/ThreadMXBean");
    // failed() stands first in the condition so that the exception is cleared even when a class
    // was not found.
    if (!failed() && factory && type) {
        jmethodID get = env->GetStaticMethodID(factory, "getThreadMXBean",
                                               "()Ljava/lang/management/ThreadMXBean;");
        jobject bean = get ? env->CallStaticObjectMethod(factory, get) : nullptr;
        jmethodID call = !failed() && bean ? env->GetMethodID(type, method, signature) : nullptr;
        if (!failed() && call) {
            // The JNI call must match the method's return type. A void method has no number to
            // give, so 0 stands for success here.
            if (std::string(signature) == "()V") {
                env->CallVoidMethod(bean, call);
                count = 0;
            } else {
                count = env->CallIntMethod(bean, call);
            }
            // The value returned by a call that threw means nothing, so it is replaced by -1.
            if (failed()) count = -1;
        }
        // The test thread does not return to Java after this call, so its local references would
        // pile up if they were not deleted here.
        if (bean) env->DeleteLocalRef(bean);
    }
    if (type) env->DeleteLocalRef(type);
    if (factory) env->DeleteLocalRef(factory);
    return count;
}

// The names in a folder.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    // The directory iterator gives names in no fixed order; callers may rely on the number of
    // names, or on the content when there is at most one.
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    return names;
}

class VokDownloadManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handlers run on the server's threads. Those that read `local` count on requests
        // coming only after SetUp has set it.
        server.Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, 'k'), "application/octet-stream");
        });
        server.Get("/tapped", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kChunk * kChunks, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // Every write is a whole chunk, so the offset is a
                                         // multiple of kChunk: offset 30000 is chunk 3, filled
                                         // with the letter d. A false return gives the transfer
                                         // up.
                                         const size_t chunk = offset / kChunk;
                                         if (!tap.waitFor(chunk)) return false;
                                         const std::string bytes(kChunk, char('a' + chunk));
                                         return sink.write(bytes.data(), bytes.size());
                                     });
        });
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            // Chunk number kChunks does not exist in the tapped body, so this waits until released
            // is at least kChunks + 1. Releasing the whole tapped body with kChunks leaves this
            // answer held.
            tap.waitFor(kChunks);
            res.set_content("held", "text/plain");
        });
        server.Get("/missing",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // A megabyte of one letter, held until the test lets both letters go.
        server.Get(R"(/letter/([a-z]))", [this](const httplib::Request& req,
                                                httplib::Response& res) {
            const char letter = req.matches[1].str()[0];
            res.set_content_provider(
                kLetterBytes, "application/octet-stream",
                [this, letter](size_t offset, size_t, httplib::DataSink& sink) {
                    // Held only before the first byte. Once the gate opens, the remaining pieces
                    // follow without a stop.
                    if (offset == 0) local->gate().hold();
                    const std::string piece(std::min<size_t>(16384, kLetterBytes - offset), letter);
                    return sink.write(piece.data(), piece.size());
                });
        });
        // Eight megabytes, with and without announcing them; the announced ones are held.
        server.Get("/unannounced", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // Nothing announces the length, so the client can
                                                 // notice the size only from the bytes that arrive.
                                                 // The offset reaches 8388608 after 128 pieces of
                                                 // 65536, and done() then ends the body.
                                                 if (offset >= kLargeBytes) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string piece(65536, 'u');
                                                 return sink.write(piece.data(), piece.size());
                                             });
        });
        server.Get("/announced", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kLargeBytes, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The headers with the Content-Length can reach the
                                         // client while the body waits here, so a test can tell a
                                         // refusal on the headers from one on the bytes.
                                         if (offset == 0) local->gate().hold();
                                         const std::string piece(
                                             std::min<size_t>(65536, kLargeBytes - offset), 'a');
                                         return sink.write(piece.data(), piece.size());
                                     });
        });
        // Four megabytes in small pieces a few milliseconds apart: a long, healthy transfer.
        server.Get("/steady", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                kSteadyPieces * kSteadyPiece, "application/octet-stream",
                [](size_t offset, size_t, httplib::DataSink& sink) {
                    // The 499 pauses of at least 10 ms take 4.99 seconds or more, over twice the
                    // two-second limit used with this body, while no single gap comes near that
                    // limit.
                    if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    const std::string piece(kSteadyPiece, 's');
                    return sink.write(piece.data(), piece.size());
                });
        });
        // A byte every tenth of a second until the client gives up or the test ends.
        server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                    // False from the gate ends the body normally; true sends one more byte. The
                    // write's result is passed on, so a client that has gone also ends the loop.
                    if (!local->gate().closedAfter(std::chrono::milliseconds(100))) {
                        sink.done();
                        return true;
                    }
                    return sink.write("t", 1);
                });
        });
        server.Get("/small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100, 'm'), "application/octet-stream");
        });
        auto form = [](const httplib::Request& req, httplib::Response& res) {
            // Echoes what arrived, for example "POST [a=1] yes". An absent header reads as "",
            // which leaves the space after the bracket at the end of the answer.
            res.set_content(req.method + " [" + req.body + "] " + req.get_header_value("X-Kiro"),
                            "text/plain");
        };
        server.Get("/form", form);
        server.Post("/form", form);
        // The tests that use this path expect no request; it is there so that one sent by mistake
        // would be answered and counted.
        server.Get("/count", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("n", "text/plain");
        });
        server.Get("/api/market", [this](const httplib::Request& req, httplib::Response& res) {
            // The test thread changes the answer and its status while the server's thread reads
            // them here and writes askedFor, so all three are touched under this lock.
            std::lock_guard<std::mutex> lock(answerMutex);
            askedFor = req.get_param_value("app");
            res.status = answerStatus;
            res.set_content(answer, "application/json");
        });
        // Built after the routes above, and before the listeners and beans that need its address.
        local = std::make_unique<LocalServer>(server);
        listener = new Listener();
    }
    void TearDown() override {
        // Frees handlers still waiting in /tapped and in /hold, the latter needing the extra one.
        // Without it the wait for running downloads below could last until the tap's own time
        // limit.
        tap.release(kChunks + 1);
        // Transfers still on their way finish before the server goes: a Java thread left
        // in the middle of one races the process's exit.
        EXPECT_TRUE(pumpUntil([] { return javaDownloadsInFlight() == 0; }));
        // Answers still on their way are taken before the next test begins.
        for (int i = 0; i < 50; ++i) frame();
        // Ended only after the frames above have taken late answers, and before the listener named
        // in the download records is released.
        VokDownloadManager::end();
        VokAppUpdateChecker::end();
        // Stopped (its handlers joined) before the pointer the handlers read is cleared.
        local->stop();
        local.reset();
        listener->release();
        stage::AutoreleasePool::current().drain();
    }

    // One engine frame, then the Java work queued for the GL thread.
    static int frame() {
        // A frame advances the engine by a sixtieth of a second of simulated time, however long it
        // really takes. Progress polls follow this clock, transfers the real one.
        stage::Director::getInstance()->mainLoop(1.0f / 60);
        return JavaBridgeCall("app/kiro/stage/Host", "runQueuedEvents", "()I",
                              JavaBridgeCall::FullPath{})
            .callInt(0);
    }
    static int javaDownloadsInFlight() {
        return JavaBridgeCall("lib/devicebridge/http/DownloadBridge", "inFlight", "()I").callInt(0);
    }
    // Frames until `done` holds; transfers are real, so they run in real time.
    static bool pumpUntil(const std::function<bool()>& done) {
        // The lambda drops frame()'s count of Java jobs. A test that needs this count has to step
        // the frames itself.
        return kirotest::stepUntilInRealTime([] { frame(); }, done);
    }
    // Leaves the id and the save path empty, so download() fills them in unless the test sets its
    // own first. Progress is reported only on request; the other two listeners are always set.
    VokDownloadCallbackBean bean(Listener* to, const std::string& path, bool progress = false) {
        VokDownloadCallbackBean b;
        b.url = local->url(path);
        b.target = to;
        b.completeListener = VOK_DOWNLOADCOMPLETED(Listener::onCompleted);
        b.errorListener = VOK_DOWNLOADERROR(Listener::onError);
        if (progress) b.progressListener = VOK_DOWNLOADPROGRESS(Listener::onProgress);
        return b;
    }

    // Declared before `local`, which is built on it, so that it is still there whenever `local` is
    // destroyed.
    httplib::Server server;
    std::unique_ptr<LocalServer> local;
    Listener* listener = nullptr;
    Tap tap;
    // Guards answer, answerStatus and askedFor between the test thread and the handlers.
    std::mutex answerMutex;
    std::string answer;
    int answerStatus = 200;
    std::string askedFor;
    // The package the last check asked for, as the server's thread wrote it.
    std::string asked() {
        std::lock_guard<std::mutex> lock(answerMutex);
        return askedFor;
    }

    static constexpr size_t kLetterBytes = size_t(1) << 20;
    // 8388608 bytes, eight times the bound of 1048576 that the size test sets.
    static constexpr size_t kLargeBytes = size_t(8) << 20;
    // Together 500 pieces of 8192 bytes make 4096000 bytes.
    static constexpr size_t kSteadyPiece = 8192;
    static constexpr size_t kSteadyPieces = 500;
};

}  // namespace

TEST_F(VokDownloadManagerTest, ProgressRisesAndTheGeneratedPathHoldsTheExactBytes) {
    VokDownloadCallbackBean b = bean(listener, "/tapped", true);
    VokDownloadManager::sharedEngine()->download(b);
    // The caller's record got the id and the download-cache file.
    EXPECT_EQ(b.downloadId.size(), 36u);
    EXPECT_NE(b.savePath.find("/Library/Caches/tmp/downloadcache/"), std::string::npos);
    EXPECT_EQ(b.savePath.substr(b.savePath.size() - 4), ".tmp");
    ASSERT_NE(VokDownloadManager::sharedEngine()->findDownload(b.downloadId), nullptr);

    // The next chunk goes out once a poll has seen the previous one arrive.
    tap.release(1);
    // Test and server move in step. With one chunk released, the count goes to two only when a
    // poll has reported 10000 bytes. Without this, several chunks could arrive between two polls
    // and their values would never be seen. An answer ends the wait before anything else is looked
    // at, since a failed download would make no more progress.
    ASSERT_TRUE(pumpUntil([&] {
        if (listener->answered()) return true;
        if (!listener->progress.empty() && tap.count() < kChunks &&
            listener->progress.back().first >= float(tap.count() * kChunk))
            tap.release(tap.count() + 1);
        return false;
    }));
    ASSERT_EQ(listener->completed.size(), 1u);
    EXPECT_TRUE(listener->errors.empty());
    EXPECT_EQ(listener->completed[0], b.savePath);
    std::string expected;
    // Each chunk has its own letter, a to h, so a lost, doubled or misplaced chunk changes the
    // comparison.
    for (size_t i = 0; i < kChunks; ++i) expected += std::string(kChunk, char('a' + i));
    EXPECT_EQ(readFile(b.savePath), expected);
    // The partial file beside the target must be gone once the download is complete.
    EXPECT_FALSE(fs::exists(b.savePath + ".part"));

    std::vector<float> seen;
    for (const auto& [current, total] : listener->progress) {
        EXPECT_TRUE(seen.empty() || current >= seen.back());
        // Several polls may report the same amount, so `seen` keeps one entry for each change.
        if (seen.empty() || current != seen.back()) seen.push_back(current);
        // The total is checked only once bytes have arrived, since an earlier poll may come before
        // the server has announced it.
        if (current > 0) {
            EXPECT_EQ(total, float(kChunk * kChunks));
        }
    }
    // Every chunk but the last was seen on its own (the next one went out only then); the
    // last one ends the download and its polling with it. Whether a poll also saw 0 bytes
    // depends on how fast the first chunk arrives.
    for (size_t i = 1; i < kChunks; ++i) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), float(i * kChunk)), seen.end())
            << i * kChunk << " bytes";
    }
    // Polling ended with the download.
    const size_t polls = listener->progress.size();
    // Thirty frames are half a second, enough for about five more polls if polling were still on.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(listener->progress.size(), polls);
}

TEST_F(VokDownloadManagerTest, PollsEveryTenthOfASecond) {
    // This answer is held throughout the loop, so no completion can end the polling early.
    VokDownloadCallbackBean b = bean(listener, "/hold", true);
    VokDownloadManager::sharedEngine()->download(b);
    // Steps the engine only and leaves the Java queue alone, so the count depends on simulated
    // time and not on the transfer: 60 frames are one second, with a poll after every six.
    for (int i = 0; i < 60; ++i) stage::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(listener->progress.size(), 10u);  // one simulated second
}

TEST_F(VokDownloadManagerTest, AnyCompletionEndsEveryDownloadsPolling) {
    auto* second = new Listener();
    VokDownloadCallbackBean held = bean(second, "/hold", true);
    VokDownloadCallbackBean quick = bean(listener, "/file", true);
    quick.savePath = kirotest::Jvm::makeTempDirectory() + "/quick.bin";
    VokDownloadManager::sharedEngine()->download(held);
    VokDownloadManager::sharedEngine()->download(quick);
    ASSERT_TRUE(pumpUntil([&] { return listener->answered(); }));
    ASSERT_EQ(listener->completed.size(), 1u);
    EXPECT_EQ(listener->completed[0], quick.savePath);  // a given path is kept
    EXPECT_EQ(readFile(quick.savePath), std::string(100000, 'k'));
    // The held download has not ended, yet its poll count must stay where the other one's
    // completion left it.
    const size_t polls = second->progress.size();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(second->progress.size(), polls);
    EXPECT_FALSE(second->answered());  // still on its way
    // One more than the chunks, which is what the held answer waits for. The download must still
    // complete although its polling has stopped.
    tap.release(kChunks + 1);
    ASSERT_TRUE(pumpUntil([&] { return second->answered(); }));
    EXPECT_EQ(second->completed.size(), 1u);
    // Released only after its answer has come, because the download's record still names it as the
    // target until then.
    second->release();
}

TEST_F(VokDownloadManagerTest, WithoutErrorListenerNothingStartsButTheRecordIsKept) {
    VokDownloadCallbackBean silent = bean(listener, "/count");
    // Only the error listener is taken away; the completion listener stays, so the missing start
    // is due to this one field.
    silent.errorListener = nullptr;
    silent.downloadId = "silent";
    VokDownloadManager::sharedEngine()->download(silent);
    const VokDownloadCallbackBean* stored =
        VokDownloadManager::sharedEngine()->findDownload("silent");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->url, silent.url);
    EXPECT_FALSE(stored->savePath.empty());

    // A real download after it: had the first started, its request would be in by now.
    auto* other = new Listener();
    VokDownloadCallbackBean after = bean(other, "/file");
    VokDownloadManager::sharedEngine()->download(after);
    ASSERT_TRUE(pumpUntil([&] { return other->answered(); }));
    // Zero requests is meaningful only because the later download has already been answered by the
    // same server.
    EXPECT_EQ(local->received("/count"), 0);
    EXPECT_FALSE(listener->answered());
    other->release();
}

TEST_F(VokDownloadManagerTest, ParameterMapsGoOutAsFormAndHeaders) {
    struct Case {
        std::map<std::string, std::string> second, first;
        std::string answer;
    } cases[] = {
        {{{"b", "2"}, {"a", "1"}}, {}, "POST [a=1&b=2] "},
        {{{"a", "1"}}, {{"X-Kiro", "yes"}}, "POST [a=1] yes"},
        {{}, {{"X-Kiro", "yes"}}, "GET [] "},  // no second map: nothing is sent
    };
    const std::string dir = kirotest::Jvm::makeTempDirectory();
    int index = 0;
    for (const Case& c : cases) {
        auto* to = new Listener();
        VokDownloadCallbackBean b = bean(to, "/form");
        b.secondParameters = c.second;
        b.firstParameters = c.first;
        b.savePath = dir + "/answer" + std::to_string(index++);
        VokDownloadManager::sharedEngine()->download(b);
        ASSERT_TRUE(pumpUntil([&] { return to->answered(); }));
        ASSERT_EQ(to->completed.size(), 1u) << c.answer;
        EXPECT_EQ(readFile(b.savePath), c.answer);
        to->release();
    }
    // A parameter with an empty value keeps its equals sign, and no ampersand follows the last
    // one.
    EXPECT_EQ(joinDownloadParameters({{"b", "2"}, {"a", "1"}, {"c", ""}}), "a=1&b=2&c=");
    EXPECT_EQ(joinDownloadParameters({}), "");
}

TEST_F(VokDownloadManagerTest, AnUnknownIdOnCompletionAddsADefaultEntryAndCallsNothing) {
    VokDownloadCallbackBean waiting = bean(listener, "/hold", true);
    VokDownloadManager::sharedEngine()->download(waiting);
    JNIEnv* env = kirotest::Jvm::env();
    jstring id = env->NewStringUTF("never-registered");
    // Called straight from the test thread, with null for the class, so the effect is there when
    // the call returns and no frames are needed.
    Java_app_kiro_lib_devicebridge_http_DownloadBridge_returnCompletedCpp(env, nullptr, id);
    env->DeleteLocalRef(id);
    const VokDownloadCallbackBean* entry =
        VokDownloadManager::sharedEngine()->findDownload("never-registered");
    ASSERT_NE(entry, nullptr);
    // An entry with no target and no URL has nobody to call; these are the values of a record that
    // nobody filled in.
    EXPECT_EQ(entry->target, nullptr);
    EXPECT_EQ(entry->url, "");
    EXPECT_EQ(entry->flag, 1);
    EXPECT_EQ(entry->floatParameter, 30.0f);
    EXPECT_FALSE(listener->answered());
    // Half a second of simulated time. The waiting download had asked for progress, so its first
    // poll would have come after six frames.
    for (int i = 0; i < 30; ++i) stage::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_TRUE(listener->progress.empty());  // the completion stopped the polling too
}

TEST_F(VokDownloadManagerTest, FailedDownloadsGiveCode3000AndItsTexts) {
    kirotest::FaultServer faults;
    kirotest::TempDir dir("kiro-tls");
    // No authority vouches for a certificate that signs itself, and the server would otherwise
    // answer normally, so the certificate is the reason for this failure.
    ASSERT_TRUE(kirotest::makeSelfSignedCertificate(dir.file("cert.pem"), dir.file("key.pem")));
    httplib::SSLServer tls(dir.file("cert.pem").c_str(), dir.file("key.pem").c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/secret", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    LocalServer tlsServer(tls);
    server.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
        // Points back to itself, so following it would never reach an answer; the client has to
        // stop somewhere and report an error.
        res.set_redirect("/loop", 302);
    });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        // A redirect from http to a local file must end in an error, not in the file's content.
        res.set_redirect("file:///etc/hostname", 302);
    });
    const std::string urls[] = {
        local->url("/missing"),
        "http://127.0.0.1:" + std::to_string(kirotest::refusedPort()) + "/",
        faults.url("/no-answer"),
        faults.url("/drip"),  // a byte a second: below the least rate
        faults.url("/reset"),
        faults.url("/short"),
        faults.url("/bad-chunked"),
        local->url("/loop"),
        local->url("/to-file"),
        tlsServer.url("/secret", "https"),
    };
    for (const std::string& url : urls) {
        auto* to = new Listener();
        // The path is a placeholder; the next line puts the full address in its place, since
        // several of these servers are not `local`.
        VokDownloadCallbackBean b = bean(to, "/");
        b.url = url;
        b.floatParameter = 2.0f;  // seconds, for the servers that never finish
        VokDownloadManager::sharedEngine()->download(b);
        ASSERT_TRUE(pumpUntil([&] { return to->answered(); })) << url;
        ASSERT_EQ(to->errors.size(), 1u) << url;
        EXPECT_TRUE(to->completed.empty());
        // The ten kinds of failure end alike for the app: one error, the same code and the same
        // two texts, and no completion.
        EXPECT_EQ(to->errors[0].code, 3000);
        EXPECT_EQ(to->errors[0].title, "ダウンロード処理エラー");
        EXPECT_EQ(to->errors[0].message, "ダウンロード処理を中止しました。");
        EXPECT_FALSE(fs::exists(b.savePath)) << url;
        // download() chose this path itself, since the bean had none. Neither the target nor its
        // partial file may be left after a failure.
        EXPECT_FALSE(fs::exists(b.savePath + ".part")) << url;
        to->release();
    }
    // The other texts, for app code that reports them itself.
    auto* to = new Listener();
    VokDownloadCallbackBean b = bean(to, "/");
    // The bean was never handed to download(). The listener is called within this call, as no
    // frame runs before the checks below.
    VokDownloadManager::sharedEngine()->callbackErrorMessage(3001, b);
    VokDownloadManager::sharedEngine()->callbackErrorMessage(42, b);
    ASSERT_EQ(to->errors.size(), 2u);
    EXPECT_EQ(to->errors[0].title, "ダウンロード処理エラー");
    EXPECT_EQ(to->errors[0].message,
              "ネットワークに接続されていません。接続をご確認のうえ再度お試しください。");
    // A code without texts of its own still reaches the listener, with its number and two empty
    // strings.
    EXPECT_EQ(to->errors[1].title, "");
    EXPECT_EQ(to->errors[1].message, "");
    EXPECT_EQ(to->errors[1].code, 42);
    to->release();
}

TEST_F(VokDownloadManagerTest, MissingJavaClassStartsNothingAndReadsZeroBytes) {
    // No bridge class lies under this package, so the calls into Java find nothing. The root stays
    // in place until the test body ends.
    kirotest::ScopedPackageRoot nowhere("kirotest.nowhere");
    VokDownloadCallbackBean b = bean(listener, "/count", true);
    b.downloadId = "nowhere";
    b.savePath = kirotest::Jvm::makeTempDirectory() + "/x";
    VokDownloadManager::sharedEngine()->download(b);
    // Twelve frames are 0.2 seconds, which gives two polls. Polling goes on although no transfer
    // started, and it reports zero of zero bytes.
    for (int i = 0; i < 12; ++i) frame();
    ASSERT_EQ(listener->progress.size(), 2u);
    EXPECT_EQ(listener->progress[0], std::make_pair(0.0f, 0.0f));
    EXPECT_FALSE(listener->answered());
    EXPECT_EQ(getTotalByteJNI("nowhere"), 0.0f);
}

TEST_F(VokDownloadManagerTest, TwoDownloadsToOnePathBothCompleteWithOneWholeAnswer) {
    const std::string dir = kirotest::Jvm::makeTempDirectory();
    auto* other = new Listener();
    VokDownloadCallbackBean a = bean(listener, "/letter/a");
    VokDownloadCallbackBean b = bean(other, "/letter/b");
    // The one file name is the point of the test; the letters a and b tell afterwards whose answer
    // is in it.
    a.savePath = b.savePath = dir + "/shared.bin";
    VokDownloadManager::sharedEngine()->download(a);
    VokDownloadManager::sharedEngine()->download(b);
    // Both answers are under way before either body comes.
    ASSERT_TRUE(local->gate().waitForArrivals(2));
    // Both bodies start to flow together, so their writes can overlap. Opened earlier, one
    // download might finish before the other began.
    local->gate().open();
    ASSERT_TRUE(pumpUntil([&] { return listener->answered() && other->answered(); }));
    EXPECT_EQ(listener->completed.size(), 1u);
    EXPECT_EQ(other->completed.size(), 1u);
    const std::string file = readFile(a.savePath);
    // Which download comes last is not fixed, so either letter is right, but the file must hold
    // one whole megabyte of it.
    EXPECT_TRUE(file == std::string(kLetterBytes, 'a') || file == std::string(kLetterBytes, 'b'))
        << "a mix of " << std::count(file.begin(), file.end(), 'a') << " a and "
        << std::count(file.begin(), file.end(), 'b') << " b";
    EXPECT_EQ(entries(dir), std::vector<std::string>{"shared.bin"}) << "no temporary is left";
    other->release();
}

TEST_F(VokDownloadManagerTest, AnswersAboveTheSizeBoundFailAndLeaveNoFile) {
    ScopedJavaSetting bound("kiro.maxAnswerBytes", std::to_string(1 << 20));
    const std::string dir = kirotest::Jvm::makeTempDirectory();
    struct Case {
        const char* path;
        const char* what;
    } cases[] = {
        {"/unannounced", "a body that goes on past the bound"},
        // Refused on its headers: the server holds the body until the test has the answer.
        {"/announced", "a Content-Length above the bound"},
    };
    for (const Case& c : cases) {
        auto* to = new Listener();
        VokDownloadCallbackBean b = bean(to, c.path);
        b.savePath = dir + "/large.bin";
        // With so long a limit, an error that comes soon must be due to the size and not to the
        // time.
        b.floatParameter = 600.0f;  // no time limit comes near
        VokDownloadManager::sharedEngine()->download(b);
        ASSERT_TRUE(pumpUntil([&] { return to->answered(); })) << c.what;
        ASSERT_EQ(to->errors.size(), 1u) << c.what;
        EXPECT_EQ(to->errors[0].code, 3000) << c.what;
        // An empty folder rules out the target and any partial file under whatever name.
        EXPECT_TRUE(entries(dir).empty()) << c.what;
        to->release();
    }

    // The same bodies within a larger bound are whole.
    ScopedJavaSetting larger("kiro.maxAnswerBytes", std::to_string(kLargeBytes));
    // Opened only now, so in the loop above the announced body never began to flow.
    local->gate().open();
    for (const Case& c : cases) {
        auto* to = new Listener();
        VokDownloadCallbackBean b = bean(to, c.path);
        b.savePath = dir + "/large.bin";
        VokDownloadManager::sharedEngine()->download(b);
        ASSERT_TRUE(pumpUntil([&] { return to->answered(); })) << c.what;
        EXPECT_EQ(to->completed.size(), 1u) << c.what;
        // The bound equals the body's size here, so a body of exactly the bound is still accepted.
        EXPECT_EQ(readFile(b.savePath).size(), kLargeBytes) << c.what;
        to->release();
    }
}

TEST_F(VokDownloadManagerTest, TheTimeLimitIsOneOfInactivityAndALeastRate) {
    // The limit scaled down to two seconds: the steady body takes more than twice as long.
    struct Case {
        const char* path;
        const char* leastRate;  // bytes a second; "" for the default
        bool completes;
    } cases[] = {
        {"/steady", "", true},
        {"/trickle", "", false},           // ten bytes a second
        {"/steady", "1000000000", false},  // the least rate is a setting
    };
    std::vector<Listener*> listeners;
    std::vector<VokDownloadCallbackBean> beans;
    const std::string dir = kirotest::Jvm::makeTempDirectory();
    for (const Case& c : cases) {
        // This setting ends with each pass of the loop, while the downloads run on after it. The
        // rate must therefore be taken when download() is called for the last case to fail.
        ScopedJavaSetting rate("kiro.minTransferRate", c.leastRate);
        listeners.push_back(new Listener());
        // The three downloads run side by side, so the test lasts about as long as the slowest one
        // and not as long as all of them together.
        beans.push_back(bean(listeners.back(), c.path));
        beans.back().savePath = dir + "/" + std::to_string(beans.size()) + ".bin";
        // At least 4.99 seconds of steady sending must pass under a limit of two, which shows that
        // the limit does not cover the transfer as a whole.
        beans.back().floatParameter = 2.0f;
        VokDownloadManager::sharedEngine()->download(beans.back());
    }
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(listeners.begin(), listeners.end(),
                           [](Listener* l) { return l->answered(); });
    }));
    for (size_t i = 0; i < listeners.size(); ++i) {
        const Case& c = cases[i];
        const std::string what = std::string(c.path) + " at least " + c.leastRate;
        EXPECT_EQ(listeners[i]->completed.size(), c.completes ? 1u : 0u) << what;
        EXPECT_EQ(listeners[i]->errors.size(), c.completes ? 0u : 1u) << what;
        if (c.completes) {
            // At most about 820000 bytes a second can arrive with the server's pauses, so the same
            // body passes the default rate and fails the one of 1000000000.
            EXPECT_EQ(readFile(beans[i].savePath), std::string(kSteadyPieces * kSteadyPiece, 's'))
                << what;
        } else {
            EXPECT_FALSE(fs::exists(beans[i].savePath)) << what;
        }
        listeners[i]->release();
    }
}

TEST_F(VokDownloadManagerTest, AThousandDownloadsRunOnAFewThreadsAndAreForgottenWhenDone) {
    constexpr int kDownloads = 1000;
    const std::string dir = kirotest::Jvm::makeTempDirectory();
    // Sets the peak to the threads alive now; otherwise a peak from an earlier test would be
    // counted as this one's.
    ASSERT_EQ(jvmThreads("resetPeakThreadCount", "()V"), 0);
    const int before = jvmThreads("getThreadCount");
    ASSERT_GT(before, 0);
    std::vector<std::string> ids;
    for (int i = 0; i < kDownloads; ++i) {
        VokDownloadCallbackBean b = bean(listener, "/small");
        b.savePath = dir + "/" + std::to_string(i) + ".bin";
        VokDownloadManager::sharedEngine()->download(b);
        // download() has written the id it made into the bean, and it is needed for the check
        // after the downloads have ended.
        ids.push_back(b.downloadId);
    }
    // Errors are counted too, so a failed download shows in the completion count below and does
    // not keep the wait from ending.
    ASSERT_TRUE(pumpUntil([&] {
        return listener->completed.size() + listener->errors.size() == size_t(kDownloads);
    }));
    EXPECT_EQ(listener->completed.size(), size_t(kDownloads));
    // A few workers, the client's own threads and the watch, whatever the number queued.
    EXPECT_LE(jvmThreads("getPeakThreadCount") - before, 16);
    EXPECT_EQ(entries(dir).size(), size_t(kDownloads));
    // The last one queued has also been fetched whole.
    EXPECT_EQ(readFile(dir + "/999.bin"), std::string(100, 'm'));
    // Nothing is kept of a download that ended.
    for (const std::string& id : ids) {
        // Each body had 100 bytes; a total of 0 shows that the Java side no longer knows the id.
        ASSERT_EQ(getTotalByteJNI(id), 0.0f) << id;
    }
}

namespace {

class CheckerListener : public stage::Ref {
  public:
    // Keeps only the pointer, to compare which checker called. It must not be followed later, as
    // the checker may have ended by then.
    void onComplete(stage::Ref* checker) { completions.push_back(checker); }
    void onError(stage::Ref* checker) { errors.push_back(checker); }
    std::vector<stage::Ref*> completions, errors;
};

// The version the checker compares against is read from this property; "" counts as unset.
void setInstalledVersion(const std::string& version) {
    JavaBridgeCall("java/lang/System", "setProperty",
                   "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                   JavaBridgeCall::FullPath{})
        .callString("kiro.appVersion", version);
}

}  // namespace

// Takes over the server with its /api/market route, the frame stepping and the cleanup from the
// download tests.
class VokAppUpdateCheckerTest : public VokDownloadManagerTest {
  protected:
    void SetUp() override {
        VokDownloadManagerTest::SetUp();
        checkerListener = new CheckerListener();
        // Needs the address of the local server, so it has to follow the base class's SetUp.
        freshChecker();
    }
    void TearDown() override {
        // The base class ends the checker and takes late answers first, so the listener released
        // after it can no longer be called.
        VokDownloadManagerTest::TearDown();
        checkerListener->release();
        // The property belongs to the whole JVM and would otherwise reach the next test.
        setInstalledVersion("");
    }
    void freshChecker() {
        // The shared checker keeps its flag from one check to the next, so a clean start needs a
        // new one.
        VokAppUpdateChecker::end();
        checker = VokAppUpdateChecker::sharedEngine();
        checker->setCallbackTarget(checkerListener);
        checker->setCompleteEventListener(STAGE_CALLFUNCO(CheckerListener::onComplete));
        checker->setErrorEventListener(STAGE_CALLFUNCO(CheckerListener::onError));
        // The package name is put behind this address: a check of app.kiro.test asks for
        // app=app.kiro.test.
        checker->setBaseUrl(local->url("/api/market?app="));
        checkerListener->completions.clear();
        checkerListener->errors.clear();
    }
    // One whole check; false when no listener was called.
    bool check(int status, const std::string& json, const std::string& installed) {
        {
            // The lock ends with this block. Kept while pumping, it would block the handler, which
            // needs it to answer, and the check would never finish.
            std::lock_guard<std::mutex> lock(answerMutex);
            answerStatus = status;
            answer = json;
        }
        setInstalledVersion(installed);
        // The lists grow over several checks, so a new answer is recognised by the sum of both
        // becoming larger, whichever listener was called.
        const size_t before = checkerListener->completions.size() + checkerListener->errors.size();
        checker->startAppCheck("app.kiro.test");
        return pumpUntil([&] {
            return checkerListener->completions.size() + checkerListener->errors.size() > before;
        });
    }

    CheckerListener* checkerListener = nullptr;
    VokAppUpdateChecker* checker = nullptr;
};

TEST_F(VokAppUpdateCheckerTest, DefaultBaseUrlComesFromTheStoreSetting) {
    // The library entry hands it over when the VM loads the library.
    EXPECT_EQ(VokAppUpdateChecker::getDefaultBaseUrl(),
              "https://store.example.com/api/market?app=");
    auto* fresh = new VokAppUpdateChecker();
    EXPECT_EQ(fresh->getBaseUrl(), VokAppUpdateChecker::getDefaultBaseUrl());
    EXPECT_TRUE(fresh->isAppNew());
    // A second checker handed in gives way to the first.
    fresh->retain();
    // fresh holds two references here. The call gives back the checker that already exists and
    // drops one of the two, so one is left for the release below.
    EXPECT_EQ(VokAppUpdateChecker::sharedEngine(fresh), checker);
    EXPECT_EQ(fresh->getReferenceCount(), 1u);
    fresh->release();
}

TEST_F(VokAppUpdateCheckerTest, ComparesPartByPart) {
    struct Case {
        std::string version;  // JSON of the member, empty: no member
        std::string installed;
        bool fresh;  // on a fresh checker, else after the case before
        bool appIsNew;
    } cases[] = {
        {"\"1.2.1\"", "1.2.0", true, false},
        {"\"1.2.0\"", "1.3.0", true, true},
        {"\"1.2\"", "1.2.0", true, true},
        {"\"1.10.0\"", "1.9.0", true, false},
        {"\"1.9.0\"", "1.9.0", false, false},  // equal after a newer one: stays false
        {"\"99999999999999.0\"", "2147483646.0", true, false},  // too large: clamps
        {"\"2147483647.0\"", "99999999999999.0", true, true},   // both clamp: equal
        {"", "1", true, true},      // "null" reads as 0, the installed part is larger
        {"2", "1.0", true, false},  // a number reads as "2.000000": two parts
    };
    for (const Case& c : cases) {
        // Without a new checker the flag keeps the result of the case before, which the case of
        // two equal versions depends on.
        if (c.fresh) freshChecker();
        // An empty version leaves the member out altogether; a version without quotes goes in as a
        // JSON number.
        const std::string json = c.version.empty() ? "{}" : "{\"version\":" + c.version + "}";
        ASSERT_TRUE(check(200, json, c.installed)) << json;
        ASSERT_TRUE(checkerListener->errors.empty()) << json;
        EXPECT_EQ(checkerListener->completions.back(), checker);
        EXPECT_EQ(checker->isAppNew(), c.appIsNew) << json << " against " << c.installed;
        EXPECT_EQ(asked(), "app.kiro.test");
    }
}

TEST_F(VokAppUpdateCheckerTest, FailuresReachTheErrorListenerAndLeaveTheFlag) {
    ASSERT_TRUE(check(200, "{\"version\":\"2.0.0\"}", "1.0.0"));
    // The flag starts as true, so it is first brought to false; a failure that set it back would
    // then be seen.
    ASSERT_FALSE(checker->isAppNew());
    struct Case {
        int status;
        std::string answer;
    } cases[] = {
        {500, "{\"version\":\"1.0.0\"}"},
        {200, "not json"},
        {200, ""},
        {200, "[\"version\", \"1.0.0\"]"},
        {200, "\"1.0.0\""},
        // Numbers beyond double's range, which the JSON parser refuses by throwing.
        {200, "{\"version\":1e999}"},
        {200, "{\"version\":-1e999}"},
        {200, "[1e999]"},
        {200, "1e999"},
        {200, "{\"other\":[1e999],\"version\":\"1.0.0\"}"},
    };
    for (const Case& c : cases) {
        // Taken before each case, so exactly one more error must come from each check.
        const size_t errors = checkerListener->errors.size();
        ASSERT_TRUE(check(c.status, c.answer, "1.0.0")) << c.answer;
        EXPECT_EQ(checkerListener->errors.size(), errors + 1) << c.answer;
        EXPECT_EQ(checkerListener->errors.back(), checker);
        EXPECT_FALSE(checker->isAppNew()) << c.answer;
    }
    // The one completion is that of the first check; no failure was also reported as a success.
    EXPECT_EQ(checkerListener->completions.size(), 1u);

    // No base URL: the error at once, no request.
    checker->setBaseUrl("");
    const size_t errors = checkerListener->errors.size();
    {
        std::lock_guard<std::mutex> lock(answerMutex);
        // Cleared so that a request sent by mistake would leave its package name here.
        askedFor.clear();
    }
    checker->startAppCheck("app.kiro.test");
    // No frame has run since the call, so the error must come from within startAppCheck itself.
    EXPECT_EQ(checkerListener->errors.size(), errors + 1);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(asked(), "");
    EXPECT_FALSE(checker->isAppNew());
}

TEST_F(VokAppUpdateCheckerTest, ACheckerEndedDuringItsCheckIsNotCalled) {
    setInstalledVersion("1.0.0");
    {
        std::lock_guard<std::mutex> lock(answerMutex);
        answer = "{\"version\":\"2.0.0\"}";
    }
    server.Get("/api/slow", [this](const httplib::Request&, httplib::Response& res) {
        // Holds the answer until the test releases one more than the chunks, so the checker can be
        // ended while its request is under way.
        tap.waitFor(kChunks);
        // Taken only after the wait; holding it during the wait would block the test thread
        // wherever it needs the same lock.
        std::lock_guard<std::mutex> lock(answerMutex);
        res.set_content(answer, "application/json");
    });
    checker->setBaseUrl(local->url("/api/slow?app="));
    checker->startAppCheck("app.kiro.test");
    VokAppUpdateChecker::end();  // the only reference: the checker is gone
    tap.release(kChunks + 1);
    // The answer still arrives and is stored; nobody is called (ASan sees any use).
    // Every frame's Java jobs are counted: pumpUntil's own frames run queued answers too.
    int answers = 0;
    ASSERT_TRUE(
        kirotest::stepUntilInRealTime([&] { answers += frame(); }, [&] { return answers > 0; }));
    // Further frames give a late call the chance to show up before the lists are found empty.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(checkerListener->completions.empty());
    EXPECT_TRUE(checkerListener->errors.empty());
}
