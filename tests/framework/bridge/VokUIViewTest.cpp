// The in-app views and the image picker through the real Java layer (headless: traced,
// answered by call-back), and the picked image's copy into the download cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JvmEnvironment.h"
#include "framework/bridge/BridgeTestSupport.h"
#include "framework/bridge/PromptTestSupport.h"
#include "framework/bridge/VokDeviceBridgeBrowserDelegate.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/bridge/VokDeviceBridgeMailDelegate.h"
#include "framework/bridge/VokDeviceBridgeMediaFolderDelegate.h"
#include "framework/bridge/VokDeviceBridgeMovieDelegate.h"
#include "framework/bridge/VokUIView.h"
#include "framework/util/VokCommonUtil.h"

namespace fs = std::filesystem;
using kirotest::ScopedPackageRoot;
using VokLib::VokDeviceBridgeEngine;
using VokLib::VokUIView;

namespace {

// One object stands in for the four delegate kinds, so a single list shows the order of answers
// across kinds and not just that each came.
class Views : public VokLib::VokDeviceBridgeBrowserDelegate,
              public VokLib::VokDeviceBridgeMovieDelegate,
              public VokLib::VokDeviceBridgeMailDelegate,
              public VokLib::VokDeviceBridgeMediaFolderDelegate {
  public:
    std::vector<std::string> calls;
    void browserCallback() override { calls.push_back("browser"); }
    void movieCallback() override { calls.push_back("movie"); }
    void mailCallback() override { calls.push_back("mail"); }
    void mediaFolderCallback(const char* path) override {
        // A null path is recorded as "(null)", since building a std::string from null is
        // undefined; it also stays distinct from an empty path, which is recorded as "media " with
        // nothing after it.
        calls.push_back(std::string("media ") + (path ? path : "(null)"));
    }
};

std::string readFile(const fs::path& path) {
    // Binary mode keeps line ends and NUL bytes as they are, which the byte-for-byte comparisons
    // rely on. A file that cannot be opened reads as "".
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This root lives only until SetUp returns, so it is in place for fetching the engine but
        // not for the test body.
        ScopedPackageRoot root("app.kiro");
        engine = VokDeviceBridgeEngine::sharedEngine();
    }
    void TearDown() override { stage::AutoreleasePool::current().drain(); }

    // Picks the file as the user would, and gives what the delegate received ("" if nothing).
    std::string pick(const std::string& path) {
        // Earlier answers are dropped first, so the size check below counts this pick alone: none,
        // or more than one, gives "(no answer)". That text keeps a missing callback apart from a
        // callback with an empty path.
        views.calls.clear();
        engine->choiceMediaFolderImage(&views);
        kirotest::mediaPicked(path);
        if (views.calls.size() != 1 || views.calls[0].rfind("media ", 0) != 0) return "(no answer)";
        // The prefix "media " is six characters long: "media /c/1.jpg" gives "/c/1.jpg", and
        // "media " gives "".
        return views.calls[0].substr(6);
    }

    VokDeviceBridgeEngine* engine = nullptr;
    kirotest::JavaTrace trace;
    kirotest::TempDir pictures{"kiro-pictures"};
    Views views;
};

}  // namespace

TEST_F(ViewsTest, EachViewIsTracedAndItsCloseReachesItsDelegate) {
    // The four views are opened before any is closed, so four delegates wait at the same time and
    // a mix-up between kinds would show in the order of the answers.
    engine->viewInnerWebView(&views, "https://partner.example.com/page?a=1");
    engine->viewInnerMovieView(&views, "movies/intro.mp4");
    engine->viewInnerMailView(&views, "kids@example.com", "", "Hello & bye", "Line one\nline two");
    engine->choiceMediaFolderImage(&views);
    std::vector<picojson::object> shown = trace.events("view");
    ASSERT_EQ(shown.size(), 4u);
    const char* kinds[] = {"browser", "movie", "mail", "media"};
    // In the mail address a space becomes %20, the ampersand %26 and the line feed %0A. A bare
    // ampersand in the subject would start a new field and cut the text short. The empty second
    // address adds nothing.
    const char* args[] = {
        "https://partner.example.com/page?a=1", "movies/intro.mp4",
        "mailto:kids@example.com?subject=Hello%20%26%20bye&body=Line%20one%0Aline%20two", ""};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kirotest::member(shown[i], "kind"), kinds[i]);
        EXPECT_EQ(kirotest::member(shown[i], "arg"), args[i]);
    }
    // Closed in another order than opened: each answer goes to the delegate of its kind.
    kirotest::viewClosed("mail");
    kirotest::viewClosed("browser");
    kirotest::viewClosed("movie");
    kirotest::mediaPicked("");
    EXPECT_EQ(views.calls, (std::vector<std::string>{"mail", "browser", "movie", "media "}));
}

TEST_F(ViewsTest, ACloseWithNothingWaitingChangesNothing) {
    kirotest::viewClosed("browser");
    kirotest::viewClosed("movie");
    kirotest::viewClosed("mail");
    kirotest::mediaPicked("/nowhere.png");
    EXPECT_TRUE(views.calls.empty());
    VokUIView* view = VokUIView::instance();
    EXPECT_EQ(view->getBrowserDelegate(), nullptr);
    EXPECT_EQ(view->getMediaFolderDelegate(), nullptr);
    // Each waiting view is answered once.
    engine->viewInnerWebView(&views, "https://example.com/");
    // The first close uses up the waiting delegate; the second finds none, so the list below holds
    // one entry and not two.
    kirotest::viewClosed("browser");
    kirotest::viewClosed("browser");
    EXPECT_EQ(views.calls, (std::vector<std::string>{"browser"}));
}

// The literal's length, 14, is passed because a plain C string would end at the NUL after four
// bytes. "end" is added separately because its e is a hex digit and would be read as part of \x02.
TEST_F(ViewsTest, APickedImageIsCopiedToAFreshCacheNameWithALowerCaseExtension) {
    // Bytes a text copy would spoil: a NUL, line ends, no final newline.
    const std::string bytes = std::string("\xFF\xD8\xFF\xE0\0JFIF\r\n\n\x01\x02", 14) + "end";
    struct Case {
        const char* name;
        const char* ext;
    } cases[] = {
        {"IMG_1.JPEG", "jpg"}, {"photo.Png", "png"}, {"a.Jpg", "jpg"},
        {"pic.GIF", "gif"},    {"x.BMP", "bmp"},     {"scan.TIFF", "tiff"},
    };
    const std::string cache = VokCommonUtil::getDownloadCacheDirPath();
    std::vector<std::string> copies;
    for (const Case& c : cases) {
        const std::string source = pictures.file(c.name);
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the pick reads them.
        std::ofstream(source, std::ios::binary) << bytes;
        const std::string copy = pick(source);
        ASSERT_FALSE(copy.empty()) << c.name;
        EXPECT_NE(copy, source);
        ASSERT_EQ(copy.rfind(cache, 0), 0u) << copy << " lies in " << cache;
        // The search starts right behind the cache path, so the copy must lie directly in that
        // folder. This also needs the cache path to end in a slash; otherwise the separator itself
        // would be found.
        EXPECT_EQ(copy.find('/', cache.size()), std::string::npos) << copy;
        EXPECT_EQ(fs::path(copy).extension().string(), std::string(".") + c.ext) << copy;
        EXPECT_EQ(readFile(copy), bytes) << "byte-identical copy of " << c.name;
        EXPECT_EQ(readFile(source), bytes) << "the picked file is left as it was";
        copies.push_back(copy);
    }
    // The same picture picked twice gets two different copies.
    const std::string again = pick(pictures.file("IMG_1.JPEG"));
    EXPECT_NE(again, copies[0]);
    EXPECT_EQ(readFile(again), bytes);
}

TEST_F(ViewsTest, APickThatCannotBeCopiedGivesTheEmptyPath) {
    // A folder with a picture's extension: the name alone must not be enough to pass.
    fs::create_directory(pictures.file("album.png"));
    const std::string missing = pictures.file("gone.jpg");
    std::ofstream(pictures.file("empty.jpg"));
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {"", "nothing picked"},
        {missing, "the file does not exist"},
        {pictures.file("album.png"), "a folder cannot be copied"},
        {pictures.file("empty.jpg"), "an empty file holds no picture"},
    };
    const fs::path cache = VokCommonUtil::getDownloadCacheDirPath();
    // Copies made by other tests may already lie in the cache, so the count is compared with this
    // starting value and not with zero.
    const auto before = std::distance(fs::directory_iterator(cache), fs::directory_iterator());
    for (const Case& c : cases) EXPECT_EQ(pick(c.path), "") << c.why;
    {
        // The file is there when asked and gone when copied.
        const std::string vanishing = pictures.file("vanishing.jpg");
        std::ofstream(vanishing) << "soon gone";
        ScopedPackageRoot root("kirotest.vanishing");
        EXPECT_EQ(pick(vanishing), "");
        // Without this check the empty path could have come from some other failure; the file's
        // absence shows that the intended case really ran.
        EXPECT_FALSE(fs::exists(vanishing)) << "the double did remove it";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), before)
        << "no half copy is left in the cache";
}
