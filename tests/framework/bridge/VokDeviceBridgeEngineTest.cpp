/*
 * Checks the device bridge engine from both sides: what it hands to Java, and what it works out or
 * makes on disk itself. Tests swap the Java package root for a scope, so the same engine calls
 * reach a class that records them, one that counts them, or none. The fixture's tests share the
 * engine of the process, whose cached paths outlive a test, so a test that removes directories has
 * to put them back. The case without external storage needs an engine made under other conditions,
 * so it runs this program again as a child process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/jni/JvmEnvironment.h"
#include "engine/platform/GLView.h"
#include "framework/bridge/BridgeTestSupport.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"

namespace fs = std::filesystem;
using kirotest::ScopedPackageRoot;
using VokLib::VokDeviceBridgeEngine;

namespace {

class BridgeEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        // The engine reads the external files directory once, when it is made: make it
        // with the app's own classes, whatever test runs first.
        ScopedPackageRoot root("app.kiro");
        engine_ = VokDeviceBridgeEngine::sharedEngine();
    }
    void TearDown() override { stage::AutoreleasePool::current().drain(); }

    // The expected locations are built from the JVM's data directory and not from the engine's
    // answers, so the path checks don't compare the engine with itself.
    std::string external() const { return kirotest::Jvm::dataDirectory() + "/external/files"; }
    std::string internal() const { return kirotest::Jvm::dataDirectory() + "/files"; }

    VokDeviceBridgeEngine* engine_ = nullptr;
};

}  // namespace

TEST_F(BridgeEngine, SharedEngineIsOne) {
    EXPECT_EQ(VokDeviceBridgeEngine::sharedEngine(), engine_);
}

// The prefix is dropped only if it stands at the start, in lower case, with something after it.
// "assets/x" has 8 characters and becomes "x"; "assets/" has 7 and goes through whole, so
// stripping never produces an empty path.
TEST_F(BridgeEngine, SoundTimeStripsAssetsPrefixOnlyFromLongerPaths) {
    ScopedPackageRoot root("kirotest.recording");
    struct Case {
        const char* path;
        const char* passed;
    } cases[] = {
        {"assets/se/a.mp3", "getSoundTime(se/a.mp3)"},
        {"assets/x", "getSoundTime(x)"},
        {"assets/", "getSoundTime(assets/)"},  // exactly 7 characters: unchanged
        {"assets", "getSoundTime(assets)"},
        {"Assets/se/a.mp3", "getSoundTime(Assets/se/a.mp3)"},
        {"se/assets/a.mp3", "getSoundTime(se/assets/a.mp3)"},
        {"", "getSoundTime()"},
    };
    for (const Case& c : cases) {
        // Java answers in milliseconds and the engine returns seconds: 7 / 1000 = 0.007.
        EXPECT_DOUBLE_EQ(engine_->getSoundTime(c.path), 0.007)
            << c.path;  // the recording bridge says 7 ms
        EXPECT_EQ(kirotest::lastRecordedCall(), c.passed);
    }
    ScopedPackageRoot missing("kirotest.nosuchpackage");
    // With no class to ask, the result equals -1 ms after the same division. Callers have to test
    // for a negative time, not for -1.
    EXPECT_DOUBLE_EQ(engine_->getSoundTime("assets/se/a.mp3"), -0.001);
}

// Java receives the size as two whole numbers with the fraction cut off, not rounded: 100.9 gives
// 100, and 0.99 gives 0, so a side shorter than one unit arrives as 0.
TEST_F(BridgeEngine, ImageResizeTruncatesTheSize) {
    ScopedPackageRoot root("kirotest.recording");
    struct Case {
        stage::Size size;
        const char* passed;
    } cases[] = {
        {stage::Size(100.9f, 50.2f), "imageResize(s,d,100,50)"},
        {stage::Size(0.99f, 1.0f), "imageResize(s,d,0,1)"},
        {stage::Size(-3.7f, 2.5f), "imageResize(s,d,-3,2)"},  // toward zero
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(engine_->imageResize("s", "d", c.size));
        EXPECT_EQ(kirotest::lastRecordedCall(), c.passed);
    }
}

// The height is 25 divided by the scale from design to frame, with the frame height first divided
// by the content scale, and the result is cut to a whole number. For 768x1024 that is 1024 / 2 =
// 512, 512 / 480 = 1.067 and 25 / 1.067 = 23.4, so 23. A frame of height 0 would make the divisor
// 0 and has to give 0 instead.
TEST_F(BridgeEngine, StatusBarHeightFollowsTheView) {
    struct Case {
        float frameWidth, frameHeight, designWidth, designHeight, contentScale;
        int height;
    } cases[] = {
        {640, 1136, 320, 568, 2, 25},                                 // 25 / ((1136 / 2) / 568)
        {640, 960, 320, 480, 2, 25},  {1080, 1920, 320, 568, 2, 14},  // 25 / (960 / 568) = 14.79
        {768, 1024, 320, 480, 2, 23},                                 // 25 / (512 / 480) = 23.4
        {640, 960, 320, 480, 1, 12},                                  // 25 / (960 / 480)
        {0, 0, 320, 480, 2, 0},                                       // no view yet
    };
    stage::GLView* view = stage::GLView::getInstance();
    stage::Director* director = stage::Director::getInstance();
    director->setOpenGLView(view);
    for (const Case& c : cases) {
        view->setFrameSize(c.frameWidth, c.frameHeight);
        view->setDesignResolutionSize(c.designWidth, c.designHeight,
                                      stage::ResolutionPolicy::ShowAll);
        director->setContentScaleFactor(c.contentScale);
        EXPECT_EQ(engine_->getStatusBarHeight(), c.height) << c.frameWidth << "x" << c.frameHeight;
    }
    // The director is shared, so the view is taken away again and later tests don't start with it
    // attached.
    director->setOpenGLView(nullptr);
}

TEST_F(BridgeEngine, NativeOnlyOperationsMakeNoJavaCall) {
    ScopedPackageRoot root("kirotest.recording");
    // The log is not reset here and may hold calls of earlier tests, so the counts are compared
    // with this starting value.
    const int before = kirotest::recordedCallCount();
    EXPECT_TRUE(engine_->isCameraAvailable());
    engine_->recordInit();
    engine_->recordStep();
    engine_->setTalkFlg(false);
    engine_->setStartFlg(false);
    engine_->setRecordFlg(false);
    EXPECT_EQ(kirotest::recordedCallCount(), before);
    // The queries ask Java, whatever the flags say.
    EXPECT_TRUE(engine_->isTalking());
    EXPECT_EQ(kirotest::lastRecordedCall(), "isTalking()");
    EXPECT_TRUE(engine_->isStart());
    EXPECT_TRUE(engine_->isRecord());
    // One Java call for each of the three queries. Reading the log in between adds nothing to the
    // count.
    EXPECT_EQ(kirotest::recordedCallCount(), before + 3);
}

TEST_F(BridgeEngine, OperationsPassThroughToJava) {
    ScopedPackageRoot root("kirotest.recording");
    engine_->openURL("https://a.example/");
    EXPECT_EQ(kirotest::lastRecordedCall(), "openURL(https://a.example/)");
    // The recording class answers with the name of the method called, which shows that getAppVer()
    // is served by getVersionName on the Java side.
    EXPECT_STREQ(engine_->getAppVer(), "answer-getVersionName");
    EXPECT_EQ(engine_->mbSubStr("abc", 1, 2), "answer-mbSubStr");
    EXPECT_EQ(kirotest::lastRecordedCall(), "mbSubStr(abc,1,2)");
    engine_->trackEvent("c", "a", "l", 9);
    EXPECT_EQ(kirotest::lastRecordedCall(), "trackEvent(c,a,l,9)");
    // 8000.5 is exact as a float, so its text form in the log doesn't depend on rounding.
    engine_->setRecordSoundRate(8000.5f);
    EXPECT_EQ(kirotest::lastRecordedCall(), "setRecordSoundRate(8000.5)");
    // From here on no Java class is found, and the calls must still return: texts are empty, the
    // orientation is -1, and fileExists says false even for "/", which does exist. A false from it
    // therefore doesn't prove that a file is absent.
    ScopedPackageRoot missing("kirotest.nosuchpackage");
    EXPECT_STREQ(engine_->getUUID(), "");
    EXPECT_EQ(engine_->mbSubStr("abc", 1, 2), "");
    EXPECT_EQ(engine_->getNaturalOrientation(), -1);
    EXPECT_FALSE(engine_->fileExists("/"));
    engine_->openURL("https://a.example/");  // nothing happens
}

TEST_F(BridgeEngine, DirectoryLayoutBelowTheFilesDirectories) {
    // The umask can only be read by setting it, so it is set to 0 and put back at once. With a
    // umask of 022 the expected mode is 0775 & ~022 = 0755.
    const mode_t mask = umask(0);
    umask(mask);
    const auto expectedMode = static_cast<fs::perms>(0775 & ~mask);
    EXPECT_EQ(engine_->getCachesDirectoryPath(), external() + "/Library/Caches");
    EXPECT_EQ(engine_->getDocumentDirectoryPath(), external() + "/Documents");
    EXPECT_EQ(engine_->getTemporaryDirectoryPath(), external() + "/Library/Caches/tmp");
    // Preferences lie below the internal files directory, unlike the other three, which are below
    // the external one.
    EXPECT_EQ(engine_->getPreferencePanesDirectoryPath(), internal() + "/Library/Preferences");
    for (const std::string& dir :
         {engine_->getCachesDirectoryPath(), engine_->getDocumentDirectoryPath(),
          engine_->getTemporaryDirectoryPath(), engine_->getPreferencePanesDirectoryPath()}) {
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
        // The mask keeps only the nine permission bits, so a set-group-ID bit inherited from a
        // parent directory doesn't matter.
        EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, expectedMode)
            << dir << " is made with mode 0775 (less the umask)";
    }
}

TEST_F(BridgeEngine, SecondCallsUseTheCacheWithoutJavaOrCreation) {
    // These calls make sure the three paths are cached. The directories are then deleted behind
    // the engine's back, so that any later check or creation would become visible.
    const std::string caches = engine_->getCachesDirectoryPath();
    const std::string documents = engine_->getDocumentDirectoryPath();
    const std::string preferences = engine_->getPreferencePanesDirectoryPath();
    fs::remove_all(external() + "/Library");
    fs::remove_all(external() + "/Documents");
    fs::remove_all(internal() + "/Library");

    ScopedPackageRoot counting("kirotest.counting");
    kirotest::setStaticInt("kirotest/counting/lib/devicebridge/DeviceBridge", "calls", 0);
    // A cached path comes back without a look at the disk. After an outside deletion the caller
    // gets the path of a directory that no longer exists, as the checks below show.
    EXPECT_EQ(engine_->getCachesDirectoryPath(), caches);
    EXPECT_EQ(engine_->getDocumentDirectoryPath(), documents);
    EXPECT_EQ(engine_->getPreferencePanesDirectoryPath(), preferences);
    EXPECT_EQ(kirotest::getStaticInt("kirotest/counting/lib/devicebridge/DeviceBridge", "calls"),
              0);
    EXPECT_FALSE(fs::exists(caches));
    EXPECT_FALSE(fs::exists(documents));
    EXPECT_FALSE(fs::exists(preferences));

    // The temporary directory is not cached: it is checked and made again.
    const std::string temporary = engine_->getTemporaryDirectoryPath();
    EXPECT_EQ(temporary, caches + "/tmp");
    // At least one call, since the exact number is not part of what is promised.
    EXPECT_GE(kirotest::getStaticInt("kirotest/counting/lib/devicebridge/DeviceBridge", "calls"),
              1);
    // Only the last level is made, so with the caches directory gone the creation fails, yet the
    // path is returned all the same.
    EXPECT_FALSE(fs::exists(temporary)) << "no parent: its caches directory is gone";
    // Made again as the engine makes them (the engine will not in this process), so the
    // tests after this one find the layout as it was.
    for (const std::string& dir :
         {external() + "/Library", caches, documents, internal() + "/Library", preferences})
        ::mkdir(dir.c_str(), 0775);
    // With its parent back, the getter that could not make the directory above now succeeds. The
    // loop lists parents before their children because mkdir makes one level at a time.
    EXPECT_TRUE(fs::is_directory(engine_->getTemporaryDirectoryPath()));
}

TEST_F(BridgeEngine, CleanTemporaryDirectoryLeavesAnEmptyOne) {
    const fs::path tmp = engine_->getTemporaryDirectoryPath();
    // A file two levels down makes the clean-up work through the whole tree: a directory that
    // still has entries can't simply be removed.
    fs::create_directories(tmp / "nested" / "deeper");
    for (int i = 0; i < 20; ++i)
        std::ofstream(tmp / ("file" + std::to_string(i) + ".tmp")) << "data " << i;
    std::ofstream(tmp / "nested" / "deeper" / "x.bin") << "x";
    engine_->cleanTemporaryDirectory();
    ASSERT_TRUE(fs::is_directory(tmp));
    EXPECT_TRUE(fs::is_empty(tmp));
    // Also when it was gone already.
    fs::remove_all(tmp);
    // Only the directory itself is gone and its parent remains, so a single level has to be made.
    engine_->cleanTemporaryDirectory();
    EXPECT_TRUE(fs::is_directory(tmp));
}

TEST_F(BridgeEngine, GalleryHomeIsTheFixedPath) {
    // Whether /mnt/sdcard exists here or not, the path is the same and nothing breaks.
    EXPECT_EQ(engine_->getPemmoGallaryHomeDirectoryPath(), "/mnt/sdcard/pemmo");
}

// Without external storage the layout's paths start at the root of the file system; they
// are returned, but nothing is made there and the temporary directory there is not
// emptied. The case runs again in a child process inside a writable fake root
// (JvmEnvironment enters it when KIRO_FAKE_ROOT is set), so the real "/" is never touched.
void checkLayoutFromTheRoot() {
    // Something that would be "the temporary directory": it is not the app's to delete.
    fs::create_directories("/Library/Caches/tmp");
    std::ofstream("/Library/Caches/tmp/someone-elses.txt") << "keep";
    // The child is a fresh program, so its engine is made anew and sees the absent storage. The
    // parent's engine may already hold paths read with storage present.
    VokDeviceBridgeEngine* engine = VokDeviceBridgeEngine::sharedEngine();
    EXPECT_FALSE(engine->isExternalMediaMounted());
    EXPECT_EQ(engine->getCachesDirectoryPath(), "/Library/Caches");
    EXPECT_EQ(engine->getDocumentDirectoryPath(), "/Documents");
    EXPECT_EQ(engine->getTemporaryDirectoryPath(), "/Library/Caches/tmp");
    engine->cleanTemporaryDirectory();
    EXPECT_TRUE(fs::exists("/Library/Caches/tmp/someone-elses.txt"));
    // This test made /Library itself but not /Documents, so a /Documents found here could only
    // come from the getter above.
    EXPECT_FALSE(fs::exists("/Documents"));
}

TEST(BridgeEngineFakeRoot, EmptyExternalFilesDirectoryTouchesNothingAtTheRoot) {
    // The same test runs in both processes and the variable tells them apart. Without this early
    // return the child would start another child, and so on.
    if (std::getenv("KIRO_FAKE_ROOT")) {
        checkLayoutFromTheRoot();  // the child, inside the fake root
        return;
    }
    const fs::path fakeRoot = kirotest::Jvm::makeTempDirectory();
    // Some systems have these directories at the root, so their state is noted now and compared at
    // the end instead of being assumed.
    const bool realLibrary = fs::exists("/Library"), realDocuments = fs::exists("/Documents");
    // Everything the child needs is made before the fork: the JVM's threads may hold locks.
    std::vector<std::string> environment = {"KIRO_FAKE_ROOT=" + fakeRoot.string(),
                                            "KIRO_EXTERNAL_STORAGE=absent"};
    // The inherited variables come after the two settings. If one of the names is already set, a
    // lookup that stops at the first match, as getenv usually does, finds the new value.
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    // The pointers refer into the strings of "environment", so they are taken only once that
    // vector is complete. Adding to it later could move the strings and leave the pointers
    // dangling.
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // Until execle replaces the process, the child may not allocate or take a lock: a lock held by
    // another thread at the fork is never released here. That is why the path and both arrays were
    // prepared above.
    if (child == 0) {
        execle(self.c_str(), "bridge-fake-root",
               "--gtest_filter=BridgeEngineFakeRoot."
               "EmptyExternalFilesDirectoryTouchesNothingAtTheRoot",
               static_cast<char*>(nullptr), envp.data());
        // Reached only if execle fails. _exit skips the exit handlers and buffers copied from the
        // parent, and a status other than 0 keeps the failure from passing as success.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status below has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    // The child uses this status to say that it could not enter a fake root. The case is then
    // skipped, since nothing was tested.
    if (WEXITSTATUS(status) == kirotest::kNoFakeRoot)
        GTEST_SKIP() << "no mount namespace for a fake root here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the case inside the fake root failed";
    // Seen from outside, the child's /Library lies below fakeRoot. Finding the file here shows
    // both that it survived the clean-up and that the child really worked inside the fake root.
    EXPECT_TRUE(fs::exists(fakeRoot / "Library" / "Caches" / "tmp" / "someone-elses.txt"));
    EXPECT_FALSE(fs::exists(fakeRoot / "Documents"));
    // The real root must look as it did before the child ran.
    EXPECT_EQ(fs::exists("/Library"), realLibrary);
    EXPECT_EQ(fs::exists("/Documents"), realDocuments);
}
