// The Java download bridge against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/jni/JvmEnvironment.h"
#include "support/LocalServer.h"
#include "support/StageDriver.h"

namespace fs = std::filesystem;
using stage::JavaBridgeCall;

namespace {

// The answers the bridge downloads in these tests.
class BridgeServer : public kirotest::LocalServer {
  public:
    // The three routes are registered before start() is called, so no request can meet a table
    // that is still being filled.
    BridgeServer() {
        routes().Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, 'k'), "application/octet-stream");
        });
        routes().Get("/missing",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Answers with the raw body, a bar and the X-Kiro header, so the one downloaded file shows
        // both how the form was encoded and whether the header arrived.
        routes().Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body + "|" + req.get_header_value("X-Kiro"), "text/plain");
        });
        start();
    }
};

// A file that can't be opened reads as an empty string, so a missing download fails the comparison
// instead of throwing.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs the host's queued work until the download's answer came back (a real transfer,
// so it runs in real time).
bool waitForAnswer() {
    // The sum tells that something ran, not which download it belonged to. The tests therefore
    // keep one download outstanding at a time.
    int answers = 0;
    return kirotest::stepUntilInRealTime(
        [&] {
            answers += JavaBridgeCall("app/kiro/stage/Host", "runQueuedEvents", "()I",
                                      JavaBridgeCall::FullPath{})
                           .callInt(0);
        },
        [&] { return answers > 0; });
}

const char* const kBridge = "lib/devicebridge/http/DownloadBridge";

// The -1 differs from the 0 expected of a forgotten download, so the two can't be confused.
float bytes(const char* method, const std::string& id) {
    return JavaBridgeCall(kBridge, method, "(Ljava/lang/String;)F").callFloat(-1.0f, id);
}

}  // namespace

TEST(DownloadBridge, DownloadsIntoTheFileWithProgress) {
    BridgeServer server;
    const fs::path dir = kirotest::Jvm::makeTempDirectory();
    // Nothing here makes "sub": the download has to create the missing parent directory itself.
    const fs::path target = dir / "sub" / "file.bin";
    JavaBridgeCall(kBridge, "download",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;F)V")
        .callVoid(server.url("/file"), target.string(), "d1", 30.0f);
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(readFile(target), std::string(100000, 'k'));
    EXPECT_FALSE(fs::exists(dir / "sub" / "file.bin.part"));
    // A download is forgotten once its answer is handed over.
    EXPECT_EQ(bytes("getCurrentByte", "d1"), 0.0f);
    EXPECT_EQ(bytes("getTotalByte", "d1"), 0.0f);
    // An id that was never used reads the same as one that has finished.
    EXPECT_EQ(bytes("getCurrentByte", "unknown"), 0.0f);
}

TEST(DownloadBridge, PostsFormParametersAndHeaders) {
    BridgeServer server;
    const fs::path dir = kirotest::Jvm::makeTempDirectory();
    JavaBridgeCall(kBridge, "download",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FLjava/lang/"
                   "String;Ljava/lang/String;)V")
        .callVoid(server.url("/form"), (dir / "answer.txt").string(), "d2", 30.0f, "a=1&b=x y",
                  "X-Kiro=yes");
    ASSERT_TRUE(waitForAnswer());
    // The space in "x y" arrives as "+", the form encoding, while "&" and "=" stay as separators.
    // "X-Kiro=yes" was split at its "=" into a header name and the value after the bar.
    EXPECT_EQ(readFile(dir / "answer.txt"), "a=1&b=x+y|yes");
}

TEST(DownloadBridge, FailuresLeaveNoFile) {
    BridgeServer server;
    const fs::path dir = kirotest::Jvm::makeTempDirectory();
    struct Case {
        std::string url;
        const char* file;
    } cases[] = {
        {server.url("/missing"), "missing.bin"},
        {"file:///etc/hostname", "local.bin"},  // only web URLs are fetched
        {"http://127.0.0.1:1/closed", "closed.bin"},
    };
    for (const Case& c : cases) {
        JavaBridgeCall(kBridge, "download",
                       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;F)V")
            .callVoid(c.url, (dir / c.file).string(), c.file, 5.0f);
        // A failed download must report back too. Waiting here also ends one case before the next
        // begins.
        ASSERT_TRUE(waitForAnswer()) << c.url;
        EXPECT_FALSE(fs::exists(dir / c.file)) << c.url;
    }
    // Catches leftovers under another name as well, such as a ".part" file, which the check by
    // name would miss.
    EXPECT_TRUE(fs::is_empty(dir));
}
