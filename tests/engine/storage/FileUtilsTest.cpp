/*
 * Checks how file names are joined to the resource root, how files are found and read whole, and
 * how the writable directory comes into being. FileUtils is a shared instance that keeps its root
 * and writable path between calls, so the fixture destroys it around each test and the next
 * getInstance starts from the defaults. Tests that touch the disk work inside a TempDir.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "engine/platform/FileUtils.h"
#include "support/Files.h"
#include "support/TempDir.h"

using stage::FileUtils;
using namespace kirotest;

namespace {

// Each test starts from a fresh instance, with its defaults.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override { FileUtils::destroyInstance(); }
    void TearDown() override { FileUtils::destroyInstance(); }
};

// False for a missing path as well as for a plain file, because a failing stat ends the test
// before the mode is looked at.
bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

TEST_F(FileUtilsTest, FullPaths) {
    struct Case {
        const char* root;
        const char* name;
        const char* full;
    } cases[] = {
        {"/res", "Kiro/images/a.png", "/res/Kiro/images/a.png"},
        {"/res/", "a.png", "/res/a.png"},  // a trailing slash is not doubled
        {"/res//", "a.png", "/res/a.png"},
        {"/res", "/abs/b.png", "/abs/b.png"},  // absolute paths stay
        {"Resources", "c.mp3", "Resources/c.mp3"},
        {"/", "d", "/d"},
        {"/res", "", ""},
    };
    // One instance serves all the cases, so each root has to replace the one before it completely.
    // An empty name must give an empty path, not the root directory.
    for (const Case& c : cases) {
        FileUtils::getInstance()->setResourceRoot(c.root);
        EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename(c.name), c.full)
            << c.root << " + " << c.name;
    }
}

// The engine reads no environment: what the app sets is what it uses.
TEST_F(FileUtilsTest, ResourceRootDefaults) {
    // Set before the test's first getInstance, so an instance that read the variable while being
    // created would be caught too.
    setenv("KIRO_RESOURCES", "/ignored", 1);
    EXPECT_EQ(FileUtils::getInstance()->getResourceRoot(), "Resources");
    unsetenv("KIRO_RESOURCES");
    FileUtils::getInstance()->setResourceRoot("/opt/kiro/res/");
    // The trailing slash is dropped from the stored root itself, not just when a name is joined to
    // it.
    EXPECT_EQ(FileUtils::getInstance()->getResourceRoot(), "/opt/kiro/res");
}

TEST_F(FileUtilsTest, ExistenceAndWholeFileReads) {
    TempDir dir;
    // The length is given because the text contains a null byte, at which a plain C string would
    // end after "binary".
    const std::string bytes("binary\0data\xff\n", 13);
    writeFile(dir.file("blob.bin"), bytes);
    writeFile(dir.file("empty.txt"), "");
    mkdir(dir.file("folder").c_str(), 0700);
    FileUtils* files = FileUtils::getInstance();
    files->setResourceRoot(dir.path());

    EXPECT_TRUE(files->isFileExist("blob.bin"));
    EXPECT_TRUE(files->isFileExist(dir.file("blob.bin")));
    EXPECT_FALSE(files->isFileExist("folder"));  // a directory is no file
    EXPECT_FALSE(files->isFileExist("missing"));
    // An empty name must not resolve to the resource root, which does exist.
    EXPECT_FALSE(files->isFileExist(""));

    // Old content shows whether a read replaces the string or appends to it; a failed read must
    // leave it empty.
    std::string out = "stale";
    EXPECT_TRUE(files->getFileData("blob.bin", out));
    EXPECT_EQ(out, bytes);
    EXPECT_TRUE(files->getFileData("empty.txt", out));
    EXPECT_EQ(out, "");
    out = "stale";
    EXPECT_FALSE(files->getFileData("missing", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(files->getFileData("folder", out));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnDemand) {
    TempDir dir;
    setenv("KIRO_DATA_DIR", dir.file("ignored").c_str(), 1);
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), "");  // nothing until set
    unsetenv("KIRO_DATA_DIR");
    EXPECT_FALSE(isDirectory(dir.file("ignored")));

    // Neither of the two levels exists yet, so both have to be created.
    FileUtils::getInstance()->setWritablePath(dir.file("data/kiro"));
    std::string writable = FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(writable, dir.file("data/kiro") + "/");
    EXPECT_TRUE(isDirectory(writable));

    // Given with a slash at the end, the path must still come back with exactly one.
    FileUtils::getInstance()->setWritablePath(dir.file("other/"));
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), dir.file("other") + "/");
    EXPECT_TRUE(isDirectory(dir.file("other")));
}
