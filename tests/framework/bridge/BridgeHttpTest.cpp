// HTTP through the bridge: the engine's requests, the real Java transfer (JDK HTTP client)
// against a real server on 127.0.0.1, and the reading of the Java side's result.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/jni/JvmEnvironment.h"
#include "framework/bridge/URLResponse.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/util/VokCommonUtil.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using kirotest::ScopedPackageRoot;
using VokLib::URLResponse;
using VokLib::VokDeviceBridgeEngine;

namespace {

// Reads in binary mode so that no line end is translated. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Bytes a text transfer would spoil.
const std::string kBody = std::string("head\0\r\n\xFF\xFEtail", 12);

// What the server saw of the last POST (written on the server's thread).
struct Seen {
    // Held by the server's handler while it writes and by the test while it reads, since the two
    // run on different threads.
    std::mutex lock;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> fields;  // name, value
    // In a multipart request the plain form fields land here too, next to the uploaded files; the
    // upload test finds its title in this list.
    std::vector<httplib::MultipartFormData> files;
};

class BridgeHttp : public ::testing::Test {
  protected:
    // The routes are set before the server starts. The package root ends with this block, after
    // the engine has been fetched.
    void SetUp() override {
        ScopedPackageRoot root("app.kiro");
        engine = VokDeviceBridgeEngine::sharedEngine();
        server.routes().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kBody, "application/octet-stream");
        });
        server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.routes().Post("/post", [this](const httplib::Request& req, httplib::Response& res) {
            // Clears and refills the whole record under one lock, so a reader sees a single
            // request and no mixture of two.
            std::lock_guard<std::mutex> hold(seen.lock);
            seen.contentType = req.get_header_value("Content-Type");
            seen.fields.clear();
            for (const auto& p : req.params) seen.fields.emplace_back(p.first, p.second);
            seen.files.clear();
            for (const auto& f : req.files) seen.files.push_back(f.second);
            res.set_content("posted", "text/plain; charset=utf-8");
        });
        // If the server does not start, this fatal failure keeps the test body from running.
        ASSERT_TRUE(server.start());
    }
    void TearDown() override { stage::AutoreleasePool::current().drain(); }

    // Builds the dictionary the engine takes its fields from. It is not released by the callers;
    // the pool drained in TearDown takes care of it. Note that setObject takes the value first and
    // the key second.
    static stage::Dictionary* pairs(
        const std::vector<std::pair<std::string, std::string>>& entries) {
        stage::Dictionary* d = stage::Dictionary::create();
        for (const auto& e : entries) d->setObject(stage::String::create(e.second), e.first);
        return d;
    }

    VokDeviceBridgeEngine* engine = nullptr;
    kirotest::LocalServer server;
    Seen seen;
};

}  // namespace

TEST_F(BridgeHttp, GetWritesTheBodyToAFreshCacheFile) {
    URLResponse ok = engine->httpRequestGet(server.url("/page"));
    EXPECT_FALSE(ok.isError);
    EXPECT_EQ(ok.code, 200);
    EXPECT_EQ(ok.subCode, 0);
    // The length counts the bytes of the body, including the NUL and the bytes that are not valid
    // UTF-8.
    EXPECT_EQ(ok.length, static_cast<long>(kBody.size()));
    EXPECT_EQ(ok.info, "application/octet-stream");
    EXPECT_EQ(ok.detail, "");
    const std::string cache = VokCommonUtil::getDownloadCacheDirPath();
    // rfind with position 0 can match only at the very start, so this asks whether the path begins
    // with the cache directory.
    ASSERT_EQ(ok.filePath.rfind(cache, 0), 0u) << ok.filePath;
    EXPECT_EQ(fs::path(ok.filePath).extension(), ".tmp");
    EXPECT_EQ(readFile(ok.filePath), kBody);

    // A second request passes another body file and leaves the first one alone.
    URLResponse again = engine->httpRequestGet(server.url("/page"));
    EXPECT_FALSE(again.isError);
    // Two requests for the same address must not share a file, or the second would overwrite a
    // body the caller may still be reading.
    EXPECT_NE(again.filePath, ok.filePath);
    EXPECT_EQ(readFile(again.filePath), kBody);
    EXPECT_EQ(readFile(ok.filePath), kBody);
}

TEST_F(BridgeHttp, AnHttpErrorIsAnErrorWithItsStatusAndNoFile) {
    // The server does send a body with its 404, but the caller gets only the status: the file path
    // stays empty.
    URLResponse missing = engine->httpRequestGet(server.url("/missing"));
    EXPECT_TRUE(missing.isError);
    EXPECT_EQ(missing.code, 404);
    EXPECT_EQ(missing.filePath, "");

    // No server at all, and URLs the transfer cannot use: errors without a status.
    for (const std::string& url :
         {std::string("http://127.0.0.1:1/"), std::string("file:///etc/passwd"),
          std::string("not a url"), std::string("")}) {
        URLResponse r = engine->httpRequestGet(url);
        EXPECT_TRUE(r.isError) << url;
        // Without an HTTP answer there is no status to report, so code is -1 and a subCode other
        // than 0 marks the failure.
        EXPECT_EQ(r.code, -1) << url;
        EXPECT_EQ(r.filePath, "") << url;
        EXPECT_NE(r.subCode, 0) << url;
    }
}

TEST_F(BridgeHttp, PostSendsEncodedFormFieldsInKeyOrder) {
    // The values hold characters that mean something in a form: an unescaped & or = would split
    // the pair, and a bare + would be decoded to a blank. They return unchanged only if they were
    // encoded before sending.
    URLResponse r = engine->httpRequestPost(
        server.url("/post"),
        pairs({{"a", "1"}, {"b", "x&y=z"}, {"name with space", "h\xC3\xA9 +"}}));
    EXPECT_FALSE(r.isError);
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.info, "text/plain; charset=utf-8");
    EXPECT_EQ(readFile(r.filePath), "posted");
    // Taken only after the request has returned. The handler needs the same lock, so another
    // request to /post while this one is held would wait for ever.
    std::lock_guard<std::mutex> hold(seen.lock);
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.fields, (std::vector<std::pair<std::string, std::string>>{
                               {"a", "1"}, {"b", "x&y=z"}, {"name with space", "h\xC3\xA9 +"}}));
}

TEST_F(BridgeHttp, PlainPairsAreSentAsTheyAre) {
    // The form body as the server received it: plain pairs are not touched by the encoding.
    server.routes().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "text/plain");
    });
    URLResponse r = engine->httpRequestPost(server.url("/echo"), pairs({{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(readFile(r.filePath), "a=1&b=2");
    // A dictionary without entries is a valid request, so the result must be a success with an
    // empty body and not an error.
    r = engine->httpRequestPost(server.url("/echo"), pairs({}));
    EXPECT_FALSE(r.isError);
    EXPECT_EQ(readFile(r.filePath), "") << "an empty dictionary sends an empty form";
}

TEST_F(BridgeHttp, OnlyWhatWouldBreakTheFormIsEscaped) {
    server.routes().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        // Returns the raw body, not the decoded fields, so that the escapes themselves can be
        // compared.
        res.set_content(req.body, "text/plain");
    });
    // A "%" followed by two hex digits passes as it is; otherwise it becomes %25. In "%%41" the
    // first "%" is followed by "%4", which is no escape, so it turns into %25, while the %41 after
    // it is kept: "%25%41". "%4" has one digit only and gives "%254". Letters in an existing
    // escape keep their case, as "%2F" and "%2fc" show.
    struct Case {
        std::string key, value;
        const char* body;  // the form body as the server received it
    } cases[] = {
        {"q", "%41", "q=%41"},  // the caller's own escape is not encoded twice
        {"q", "a%2Fb%2fc", "q=a%2Fb%2fc"},
        {"%6B", "v", "%6B=v"},      // keys alike
        {"q", "100%", "q=100%25"},  // a "%" that starts no escape
        {"q", "%4", "q=%254"},
        {"q", "%zz", "q=%25zz"},
        {"q", "%%41", "q=%25%41"},
        {"q", "a b", "q=a%20b"},
        {"q", "x&y=z", "q=x%26y%3Dz"},
        {"q", "1+1#top", "q=1%2B1%23top"},
        {"q", "tab\tnl\n\x7F", "q=tab%09nl%0A%7F"},
        {"q", "h\xC3\xA9", "q=h%C3%A9"},                      // non-ASCII bytes
        {"q", "~-._*!'()/?:@;,$[]", "q=~-._*!'()/?:@;,$[]"},  // the rest of ASCII as it is
        {"q", "", "q="},
    };
    for (const Case& c : cases) {
        URLResponse r = engine->httpRequestPost(server.url("/echo"), pairs({{c.key, c.value}}));
        // Stops at the first failed request, as there would be no file to compare.
        ASSERT_FALSE(r.isError) << c.body;
        EXPECT_EQ(readFile(r.filePath), c.body);
    }
}

TEST_F(BridgeHttp, UploadSendsFieldsAndTheExactFileBytes) {
    kirotest::TempDir dir("kiro-upload");
    const std::string photo = dir.file("my photo&1.png");
    // The explicit length of 16 keeps the NUL bytes, which would otherwise end the literal early.
    // The tail looks like a multipart delimiter, to show that file content is not taken for the
    // end of a part.
    const std::string bytes =
        std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + "\r\n--not-a-boundary";
    std::ofstream(photo, std::ios::binary) << bytes;
    URLResponse r = engine->httpRequestPostWithFile(
        server.url("/post"), pairs({{"title", "a&b=c"}}), pairs({{"photo", photo}}));
    EXPECT_FALSE(r.isError);
    EXPECT_EQ(r.code, 200);
    std::lock_guard<std::mutex> hold(seen.lock);
    // The boundary after the prefix is chosen by the sender, so only the beginning of the header
    // can be compared.
    EXPECT_EQ(seen.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << seen.contentType;
    std::string title, fileName, content;
    // Parts are looked up by name, so the test does not depend on the order in which they were
    // sent.
    for (const httplib::MultipartFormData& part : seen.files) {
        if (part.name == "title") title = part.content;
        if (part.name == "photo") {
            fileName = part.filename;
            content = part.content;
        }
    }
    EXPECT_EQ(title, "a&b=c");
    // The server gets the last part of the path only, with its blank and & intact, and not the
    // local directory.
    EXPECT_EQ(fileName, "my photo&1.png");
    EXPECT_EQ(content, bytes) << "the file's exact bytes";
}

TEST_F(BridgeHttp, AnUploadOfAMissingFileSendsNothing) {
    URLResponse r = engine->httpRequestPostWithFile(server.url("/post"), pairs({{"a", "1"}}),
                                                    pairs({{"photo", "/nonexistent/x.png"}}));
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.code, -1);
    std::lock_guard<std::mutex> hold(seen.lock);
    // Each test has a fixture of its own, so contentType is still empty unless the handler has run
    // in this test.
    EXPECT_EQ(seen.contentType, "") << "no request reached the server";
}

TEST_F(BridgeHttp, WithoutAWorkingJavaMethodTheRequestFailsWithMinusOnes) {
    for (const char* root : {"kirotest.nosuchpackage", "kirotest.throwing"}) {
        // Replaces the package root for one round of the loop; the server keeps running, so the
        // failures come from the Java side and not from the addresses.
        ScopedPackageRoot missing(root);
        const URLResponse responses[] = {
            engine->httpRequestGet(server.url("/page")),
            engine->httpRequestPost(server.url("/post"), pairs({{"a", "1"}})),
            engine->httpRequestPostWithFile(server.url("/post"), pairs({}), pairs({})),
        };
        for (const URLResponse& r : responses) {
            EXPECT_TRUE(r.isError) << root;
            EXPECT_EQ(r.code, -1) << root;
            // The info is the text "-1" here, whereas an empty or null answer from Java leaves it
            // empty.
            EXPECT_EQ(r.info, "-1") << root;
            EXPECT_EQ(r.subCode, -1) << root;
            EXPECT_EQ(r.length, -1) << root;
            EXPECT_EQ(r.filePath, "") << root;
            EXPECT_EQ(r.detail, "") << root;
        }
    }
}

TEST(URLResponseFromResult, FivePiecesWithAFlagOfOneOrZero) {
    // The pieces are flag, code, info, subCode and length, separated by colons. "1:200:abc:0:1234"
    // is a success with status 200 and 1234 bytes, and a flag of 0 is an error whose values are
    // still read. Any other flag or number of pieces gives an error with -1 values and an empty
    // info. An info containing a colon makes six pieces out of five and is refused as well.
    struct Case {
        const char* result;
        bool isError;
        int code;
        const char* info;
        int subCode;
        long length;
        bool hasFile;
    } cases[] = {
        {"1:200:abc:0:1234", false, 200, "abc", 0, 1234, true},
        {"0:404:abc:0:0", true, 404, "abc", 0, 0, false},
        {"0:-1:-1:-1:-1", true, -1, "-1", -1, -1, false},
        {"1::::", false, 0, "", 0, 0, true},                 // empty pieces count, read as 0
        {"1: 42abc:x:-7z:+9", false, 42, "x", -7, 9, true},  // atoi: blanks, sign, digits
        {"1:99999999999:x:-99999999999:99999999999999999999", false, INT_MAX, "x", INT_MIN,
         LONG_MAX, true},                                                   // too large: clamped
        {"1:200:text/html; charset=a:b:0:5", true, -1, "", -1, -1, false},  // a colon in the text
        {"1:200:abc:0", true, -1, "", -1, -1, false},                       // four pieces
        {"1:200:abc:0:1:2", true, -1, "", -1, -1, false},                   // six pieces
        {"2:200:abc:0:1", true, -1, "", -1, -1, false},                     // a wrong flag
        {"01:200:abc:0:1", true, -1, "", -1, -1, false},
        {"", true, -1, "", -1, -1, false},
    };
    for (const Case& c : cases) {
        // The file path comes from the caller and not from the result text, so the same path is
        // passed for every case.
        const URLResponse r = URLResponse::fromBridgeResult(c.result, "/cache/body.tmp");
        EXPECT_EQ(r.isError, c.isError) << c.result;
        EXPECT_EQ(r.code, c.code) << c.result;
        EXPECT_EQ(r.info, c.info) << c.result;
        EXPECT_EQ(r.subCode, c.subCode) << c.result;
        EXPECT_EQ(r.length, c.length) << c.result;
        // The path is passed on only for a success; an error must not point to a body.
        EXPECT_EQ(r.filePath, c.hasFile ? "/cache/body.tmp" : "") << c.result;
        EXPECT_EQ(r.detail, "") << c.result;
    }
}

TEST(BridgePathNatives, JavaGetsTheEnginesLayout) {
    ScopedPackageRoot root("app.kiro");
    VokDeviceBridgeEngine* engine = VokDeviceBridgeEngine::sharedEngine();
    // Asks the Java class for a path by method name. The result is copied into a std::string, so
    // it does not depend on the call object, which is a temporary.
    auto ask = [](const char* method) {
        return std::string(
            stage::JavaBridgeCall("lib/devicebridge/DeviceBridge", method, "()Ljava/lang/String;")
                .callString());
    };
    EXPECT_EQ(ask("getDocumentDirectoryPath"), engine->getDocumentDirectoryPath());
    EXPECT_EQ(ask("getPreferencePanesDirectoryPath"), engine->getPreferencePanesDirectoryPath());
    EXPECT_EQ(ask("getCachesDirectoryPath"), engine->getCachesDirectoryPath());
    EXPECT_EQ(ask("getTemporaryDirectoryPath"), engine->getTemporaryDirectoryPath());
    const std::string cache = ask("getDownloadCacheDirPath");
    EXPECT_EQ(cache, VokCommonUtil::getDownloadCacheDirPath());
    // Asking for the cache path must leave an existing directory behind, not just return a name.
    EXPECT_TRUE(fs::is_directory(cache));
    const std::string a = ask("getDownloadCacheFileName"), b = ask("getDownloadCacheFileName");
    EXPECT_NE(a, b) << "a fresh name each time";
    EXPECT_EQ(a.rfind(cache, 0), 0u);
    EXPECT_EQ(fs::path(a).extension(), ".tmp");
    const std::string bare = ask("getDownloadCacheFileNameWithoutExt");
    EXPECT_EQ(bare.rfind(cache, 0), 0u);
    // The search starts behind the cache prefix, so a dot in the directory's own path does not
    // count.
    EXPECT_EQ(bare.find('.', cache.size()), std::string::npos) << bare;
    // This test has no fixture, so it has to drain the pool itself.
    stage::AutoreleasePool::current().drain();
}

TEST_F(BridgeHttp, AnAnswerAboveTheSizeBoundIsAnErrorAndLeavesNoBody) {
    // The bound is a Java setting, read at every request.
    auto setBound = [](const std::string& bytes) {
        // A system property belongs to the whole JVM, so the value stays in force beyond this call
        // and this test until it is set again.
        stage::JavaBridgeCall("java/lang/System", "setProperty",
                              "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                              stage::JavaBridgeCall::FullPath{})
            .callString("kiro.maxAnswerBytes", bytes);
    };
    constexpr size_t kBytes = 300000;
    server.routes().Get("/announced", [](const httplib::Request&, httplib::Response& res) {
        // The whole content is handed over at once, so the response carries a Content-Length and
        // its size is known before the body is read.
        res.set_content(std::string(kBytes, 'a'), "application/octet-stream");
    });
    server.routes().Get("/unannounced", [](const httplib::Request&, httplib::Response& res) {
        // A chunked answer has no Content-Length, so an excess can be noticed only while the body
        // is arriving, when part of it may already have been written.
        res.set_chunked_content_provider("application/octet-stream",
                                         [](size_t offset, httplib::DataSink& sink) {
                                             // The provider is called again with a growing offset:
                                             // 30 pieces of 10000 bytes make 300000, and the next
                                             // call ends the answer.
                                             if (offset >= kBytes) {
                                                 sink.done();
                                                 return true;
                                             }
                                             const std::string piece(10000, 'u');
                                             return sink.write(piece.data(), piece.size());
                                         });
    });
    const std::string cache = VokCommonUtil::getDownloadCacheDirPath();
    // Counts the directory's entries, so a partly written body that was left behind would show
    // even though filePath is empty.
    auto cacheFiles = [&cache] {
        return std::distance(fs::directory_iterator(cache), fs::directory_iterator());
    };
    // One byte less than the answer, 299999, so both routes exceed the bound by the smallest
    // possible amount.
    setBound(std::to_string(kBytes - 1));
    for (const char* path : {"/announced", "/unannounced"}) {
        const auto before = cacheFiles();
        URLResponse r = engine->httpRequestGet(server.url(path));
        EXPECT_TRUE(r.isError) << path;
        // The status had arrived before the body was refused, so code stays 200 and the failure
        // shows in isError and subCode.
        EXPECT_EQ(r.code, 200) << path;
        EXPECT_NE(r.subCode, 0) << path;
        EXPECT_EQ(r.filePath, "") << path;
        EXPECT_EQ(cacheFiles(), before) << path << ": no body file is kept";
    }
    // An answer of exactly the bound, 300000 bytes, still passes: the limit is inclusive.
    setBound(std::to_string(kBytes));
    for (const char* path : {"/announced", "/unannounced"}) {
        URLResponse r = engine->httpRequestGet(server.url(path));
        EXPECT_FALSE(r.isError) << path;
        EXPECT_EQ(r.length, static_cast<long>(kBytes)) << path;
    }
    // Keeps this test's bound from staying in force for later ones. The checks above are all
    // EXPECTs, which do not leave the function, so a failed one does not skip this line.
    setBound("");
}

TEST_F(BridgeHttp, AnEmptyOrNullJavaAnswerIsAnErrorWithoutValues) {
    // Java did answer, so this is not the missing method's "-1" info.
    ScopedPackageRoot answering("kirotest.answering");
    // The cast gives both list elements the type const char*; a bare nullptr would have a type of
    // its own and the list could not be deduced.
    for (const char* answer : {"", static_cast<const char*>(nullptr)}) {
        // A null char pointer must not be written to a stream, so the messages use this name
        // instead of the answer.
        const std::string what = answer ? "empty answer" : "null answer";
        // Sets what the Java side will answer, so it has to run before the three requests below.
        stage::JavaBridgeCall("lib/devicebridge/DeviceBridge", "answerWith",
                              "(Ljava/lang/String;)V")
            .callVoid(answer);
        const URLResponse responses[] = {
            engine->httpRequestGet(server.url("/page")),
            engine->httpRequestPost(server.url("/post"), pairs({{"a", "1"}})),
            engine->httpRequestPostWithFile(server.url("/post"), pairs({}), pairs({})),
        };
        for (const URLResponse& r : responses) {
            EXPECT_TRUE(r.isError) << what;
            EXPECT_EQ(r.code, -1) << what;
            EXPECT_EQ(r.info, "") << what;
            EXPECT_EQ(r.subCode, -1) << what;
            EXPECT_EQ(r.length, -1) << what;
            EXPECT_EQ(r.filePath, "") << what;
        }
    }
}
