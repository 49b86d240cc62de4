/*
 * Runs the download, directory and file listing helpers on real files, through the bridge to Java.
 * The fixture fetches the shared bridge before a test and drains the autorelease pool after it.
 * Listing and makeDir work in a TempDir of the test's own. The cache and resource tests work below
 * directories the bridge reports, so they build their expected paths from those and first remove
 * the directory in question, to see the helper make it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/jni/JvmEnvironment.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/util/VokCommonUtil.h"
#include "framework/util/VokUtil.h"
#include "game/catalogue/KiroUtil.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using VokLib::VokDeviceBridgeEngine;

namespace {

// The utilities against the app's real Java layer (DeviceBridge in app.kiro).
class UtilWithJava : public ::testing::Test {
  protected:
    void SetUp() override { bridge_ = VokDeviceBridgeEngine::sharedEngine(); }
    void TearDown() override { stage::AutoreleasePool::current().drain(); }

    VokDeviceBridgeEngine* bridge_ = nullptr;
};

// Comparing as a set leaves the listing order open. The cast is unchecked, so the array must hold
// stage::String entries.
std::set<std::string> names(stage::Array* array) {
    std::set<std::string> out;
    for (stage::Ref* entry : *array) out.insert(static_cast<stage::String*>(entry)->getString());
    return out;
}

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the ending.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST_F(UtilWithJava, FileListWithExtAsksJavasRegularExpressions) {
    kirotest::TempDir dir("kiro-ext");
    // "cpng" matches with c as the any-character dot, while "png" has nothing left for it.
    // "f.tarxgz", "g.cc" and "i.ab" are near misses that would turn up if the extension were read
    // as a pattern.
    for (const char* name : {"a.png", "b.PNG", "cpng", "png", "d.png.txt", "e.jpg", "\xff.png",
                             "f.tar.gz", "f.tarxgz", "g.c++", "g.cc", "h.(png", "i.a\\Eb", "i.ab"})
        std::ofstream(dir.file(name)) << "x";
    // Directories are listed like files, so this one is expected among the png names.
    fs::create_directory(dir.file("folder.png"));
    // ".*." and the extension: the dot before it is any character, matching is case
    // sensitive and the whole name must match. The extension is literal text, whatever
    // characters Java's patterns give a meaning. A name that is not UTF-8 reaches Java
    // with a replacement character and still ends in .png.
    const struct {
        const char* extension;
        std::set<std::string> expected;
    } cases[] = {
        {"png", {"a.png", "cpng", "folder.png", "\xff.png", "h.(png"}},
        {"jpg", {"e.jpg"}},
        {"tar.gz", {"f.tar.gz"}},
        {"c++", {"g.c++"}},
        {"(png", {"h.(png"}},
        {"a\\Eb", {"i.a\\Eb"}},
        {"[a-z]*", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(VokCommonUtil::getFileListWithExt(dir.path(), c.extension)), c.expected)
            << c.extension;
    // A missing directory gives an empty array, not null.
    EXPECT_EQ(VokCommonUtil::getFileListWithExt(dir.file("missing"), "png")->count(), 0u);
}

TEST_F(UtilWithJava, MakeDirTrustsTheBridgesExistenceCheck) {
    kirotest::TempDir dir("kiro-mkdir");
    std::ofstream(dir.file("file")) << "x";
    EXPECT_TRUE(VokCommonUtil::makeDir(dir.file("file")));  // present, if not a directory
    EXPECT_TRUE(VokCommonUtil::makeDir(dir.file("new")));
    EXPECT_TRUE(fs::is_directory(dir.file("new")));
    // One level is made at a time: "no" does not exist, so "parent" cannot be made in it.
    EXPECT_FALSE(VokCommonUtil::makeDir(dir.file("no/parent")));
}

TEST_F(UtilWithJava, DownloadCacheNamesAreFreshFilesInTheCacheDirectory) {
    const std::string dir = bridge_->getTemporaryDirectoryPath() + "/downloadcache/";
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing.
    fs::remove_all(dir, ignored);
    EXPECT_EQ(VokCommonUtil::getDownloadCacheDirPath(), dir);
    EXPECT_TRUE(fs::is_directory(dir));

    const std::string first = VokCommonUtil::getDownloadCacheFileName();
    const std::string second = VokCommonUtil::getDownloadCacheFileName();
    const std::string bare = VokCommonUtil::getDownloadCacheFileNameWithoutExt();
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        ASSERT_EQ(name.rfind(dir, 0), 0u) << name;
        EXPECT_TRUE(endsWith(name, ".tmp")) << name;
        EXPECT_EQ(name.size(), dir.size() + 36 + 4) << name;  // a UUID, then .tmp
    }
    ASSERT_EQ(bare.rfind(dir, 0), 0u);
    EXPECT_EQ(bare.size(), dir.size() + 36);
    // The search starts behind the directory's own slashes: the file lies directly in it.
    EXPECT_EQ(bare.find('/', dir.size()), std::string::npos);
}

TEST_F(UtilWithJava, AppResourcesDirectoryIsMadeBelowTheCaches) {
    const std::string expected = bridge_->getCachesDirectoryPath() + "/apps_resource";
    std::error_code ignored;
    fs::remove_all(expected, ignored);
    EXPECT_EQ(VokUtil::getAppResourcesDirectoryPath(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    // A marker file shows that a second call keeps the existing contents.
    std::ofstream(expected + "/kept") << "x";
    EXPECT_EQ(VokUtil::getAppResourcesDirectoryPath(), expected);
    EXPECT_TRUE(fs::exists(expected + "/kept"));

    const std::string path = expected + "/img/a.png";
    EXPECT_EQ(VokUtil::getResourcesPathByDownload("img/", "a.png"), path);
    EXPECT_EQ(KiroUtil::getResourcesPathByDownload("img/", "a.png"), path);
    // The parts are appended as they are, so two empty ones leave the directory and a slash.
    EXPECT_EQ(VokUtil::getResourcesPathByDownload("", ""), expected + "/");
    EXPECT_EQ(VokUtil::getResourcesPathByLocal("img/", "a.png"), "img/a.png");
}
