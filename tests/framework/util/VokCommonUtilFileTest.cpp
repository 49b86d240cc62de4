/*
 * Checks the file helpers by their return value and by what is on disk afterwards, including what
 * a failed call leaves behind. The fixture gives each test its own temporary folder and drains the
 * autorelease pool at the end. Reading and writing of expected content goes through the standard
 * streams, not through the functions under test, so an error in one of them can't hide one in
 * another.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "framework/util/VokCommonUtil.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A path that can't be opened gives an empty string, the same as an empty file, so tests that must
// tell the two apart also ask whether the file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Opening for writing truncates, so old content is replaced. The stream closes at the end of the
// statement, before the test reads the file.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Bytes 0..255 over and over: crosses every chunk size and holds NULs and newlines.
std::string patternBytes(size_t size) {
    std::string bytes(size, '\0');
    // Since 7 is odd, 256 steps of it visit every byte value once, and i / 256 shifts each block
    // by one: byte 0 is 0, byte 256 is 1. Neighbouring blocks therefore differ, and a swapped pair
    // would show.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return bytes;
}

// Collects into a set because a directory is listed in no fixed order. The cast is unchecked, so
// the array must hold nothing but strings.
std::set<std::string> names(stage::Array* array) {
    std::set<std::string> out;
    for (stage::Ref* entry : *array) out.insert(static_cast<stage::String*>(entry)->getString());
    return out;
}

class FileFunctions : public ::testing::Test {
  protected:
    void TearDown() override { stage::AutoreleasePool::current().drain(); }
    kirotest::TempDir dir_{"kiro-util"};
};

// Puts the process in a folder for relative paths, and back afterwards.
class WorkingDirectory {
  public:
    // The old folder is stored before the change. The current folder belongs to the whole process,
    // so the destructor puts it back even when a failed assertion leaves the test early, and
    // before the fixture removes its temporary folder.
    explicit WorkingDirectory(const std::string& path) : old_(fs::current_path()) {
        fs::current_path(path);
    }
    ~WorkingDirectory() { fs::current_path(old_); }

  private:
    fs::path old_;
};

}  // namespace

TEST_F(FileFunctions, TextToFileWritesTheTextAndANewline) {
    const std::string path = dir_.file("note.txt");
    // Longer than the new text, so a write that didn't truncate would leave a tail behind.
    writeFile(path, "a much longer old content");
    EXPECT_TRUE(VokCommonUtil::text2FullPath(path.c_str(), "hello"));
    EXPECT_EQ(readFile(path), "hello\n");

    stage::String* wrapped = stage::String::create(path);
    EXPECT_TRUE(VokCommonUtil::text2FullPath(&wrapped, ""));
    EXPECT_EQ(readFile(path), "\n");

    // A file that can't be opened is a failure, not a success.
    EXPECT_FALSE(VokCommonUtil::text2FullPath(dir_.path().c_str(), "x"));
    EXPECT_FALSE(VokCommonUtil::text2FullPath(dir_.file("missing/note.txt").c_str(), "x"));
    EXPECT_FALSE(fs::exists(dir_.file("missing")));
    // The cast picks the overload for plain paths, as the function also accepts a pointer to a
    // string object pointer.
    EXPECT_FALSE(VokCommonUtil::text2FullPath(static_cast<const char*>(nullptr), "x"));
}

TEST_F(FileFunctions, FileToTextGivesAnOwnedStringAndEmptyForAnythingButContent) {
    writeFile(dir_.file("full.txt"), "line 1\nline 2");
    writeFile(dir_.file("empty.txt"), "");
    fs::create_directory(dir_.file("sub"));
    struct Case {
        std::string path, text;
    } cases[] = {
        {dir_.file("full.txt"), "line 1\nline 2"},
        {dir_.file("empty.txt"), ""},
        {dir_.file("sub"), ""},  // a directory
        {dir_.file("missing.txt"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The three calls cover the overloads for a plain path, a string object and a pointer to
        // one; all must give the same text.
        stage::String* asObject = stage::String::create(c.path);
        stage::String* results[] = {
            VokCommonUtil::fullPath2Text(c.path.c_str()),
            VokCommonUtil::fullPath2Text(asObject),
            VokCommonUtil::fullPath2Text(&asObject),
        };
        // Drained before the results are looked at, so a result that belonged to the pool would
        // already have been released. The caller holds the only reference and must release it.
        stage::AutoreleasePool::current().drain();
        for (stage::String* result : results) {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->getString(), c.text);
            // The caller's: still alive after the frame's pool, with one reference.
            EXPECT_EQ(result->getReferenceCount(), 1u);
            result->release();
        }
    }
}

TEST_F(FileFunctions, FileCopyOfAPictureIsByteIdentical) {
    const std::string source = KIRO_SOURCE_DIR "/Resources/Kiro/images/kiro_01_2.png";
    const std::string target = dir_.file("copy.png");
    writeFile(target, patternBytes(2 * fs::file_size(source)));  // longer: must be truncated
    ASSERT_TRUE(VokCommonUtil::fileCopy(source, target));
    EXPECT_EQ(readFile(target), readFile(source));
}

TEST_F(FileFunctions, FileCopyCopiesExactlyTheBytes) {
    // The sizes are nothing, a single byte, exactly 65536, and 196625, which is three times that
    // plus a rest of 17. The target is reused, so each copy also has to replace the one before it.
    for (size_t size : {size_t(0), size_t(1), size_t(65536), size_t(65536 * 3 + 17)}) {
        SCOPED_TRACE(size);
        const std::string source = dir_.file("source.bin");
        const std::string target = dir_.file("target.bin");
        writeFile(source, patternBytes(size));
        ASSERT_TRUE(VokCommonUtil::fileCopy(source, target));
        EXPECT_EQ(readFile(target), patternBytes(size));
    }
}

TEST_F(FileFunctions, FileCopyRefusesBadPathsWithoutTouchingTheTarget) {
    const std::string source = dir_.file("source.txt");
    writeFile(source, "source bytes");
    fs::create_directory(dir_.file("sub"));
    struct Case {
        const char* what;
        std::string source, target;
    } cases[] = {
        {"missing source", dir_.file("missing.txt"), dir_.file("t1")},
        {"directory source", dir_.file("sub"), dir_.file("t2")},
        {"target in a missing folder", source, dir_.file("missing/t3")},
        {"target is a directory", source, dir_.file("sub")},
        {"source is the target", source, source},
        {"source is the target by another name", source, dir_.file("sub/../source.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(VokCommonUtil::fileCopy(c.source, c.target));
    }
    EXPECT_FALSE(fs::exists(dir_.file("t1")));
    EXPECT_FALSE(fs::exists(dir_.file("t2")));
    EXPECT_TRUE(fs::is_directory(dir_.file("sub")));
    EXPECT_EQ(readFile(source), "source bytes");
}

TEST_F(FileFunctions, FileCopyOfAnUnreadableSourceFails) {
    // Permission bits don't stop root, so the copy would succeed there and the test would fail for
    // no reason.
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string source = dir_.file("secret.txt");
    writeFile(source, "secret");
    fs::permissions(source, fs::perms::none);
    EXPECT_FALSE(VokCommonUtil::fileCopy(source, dir_.file("copy.txt")));
    // The source is opened first, so a failure there leaves no empty target.
    EXPECT_FALSE(fs::exists(dir_.file("copy.txt")));
}

TEST_F(FileFunctions, FileBondAppendsSourcesInOrder) {
    const std::string a = dir_.file("a"), b = dir_.file("b"), empty = dir_.file("empty");
    writeFile(a, patternBytes(1024 * 2 + 5));  // more than one chunk
    writeFile(b, "bee\n");
    writeFile(empty, "");
    const std::string target = dir_.file("bonded");
    writeFile(target, "head:");
    // Bonding appends, so the existing "head:" stays in front. An empty source in the middle is
    // not an error and adds nothing.
    ASSERT_TRUE(VokCommonUtil::fileBond({a, empty, b}, target));
    EXPECT_EQ(readFile(target), "head:" + patternBytes(1024 * 2 + 5) + "bee\n");

    // Without sources the target is still opened, which creates it as an empty file.
    EXPECT_TRUE(VokCommonUtil::fileBond({}, dir_.file("new")));
    EXPECT_TRUE(fs::exists(dir_.file("new")));
    EXPECT_EQ(fs::file_size(dir_.file("new")), 0u);
}

TEST_F(FileFunctions, FileBondStopsAtTheFirstBadSourceAndKeepsWhatWasAppended) {
    const std::string a = dir_.file("a"), b = dir_.file("b");
    writeFile(a, "aaa");
    writeFile(b, "bbb");
    fs::create_directory(dir_.file("sub"));
    struct Case {
        const char* what;
        std::string bad;
    } cases[] = {
        {"missing", dir_.file("missing")},
        {"directory", dir_.file("sub")},
        {"the target itself", dir_.file("bonded")},  // would grow without end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = dir_.file("bonded");
        // The target is appended to, so content from the round before would otherwise add up to
        // "aaaaaa".
        fs::remove(target);
        EXPECT_FALSE(VokCommonUtil::fileBond({a, c.bad, b}, target));
        // Sources before the bad one stay in the target and those after it are not reached: a is
        // there, b is not.
        EXPECT_EQ(readFile(target), "aaa");
    }
    EXPECT_FALSE(VokCommonUtil::fileBond({a}, dir_.file("missing/bonded")));
    EXPECT_FALSE(VokCommonUtil::fileBond({a}, dir_.file("sub")));
}

TEST_F(FileFunctions, MakeDirsCreatesTheMissingParents) {
    const std::string base = dir_.path();
    fs::create_directories(base + "/have/this");
    writeFile(base + "/plain", "a file");
    struct Case {
        std::string path;
        bool result;
        std::vector<std::string> directories;  // below base afterwards
        std::vector<std::string> absent;
    } cases[] = {
        {base + "/a/b/c", true, {"a", "a/b"}, {"a/b/c"}},
        {base + "/d/e/f/", true, {"d", "d/e", "d/e/f"}, {}},  // a trailing slash: all of it
        {base + "/have/this/g/h", true, {"have/this/g"}, {"have/this/g/h"}},
        {base + "/have/this/file.txt", true, {}, {"have/this/file.txt"}},
        {base + "/plain/x/y", false, {}, {"plain/x"}},  // a parent is a file
        {base + "//i//j", true, {"i"}, {"i/j"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(VokCommonUtil::makeDirs(c.path), c.result);
        for (const std::string& d : c.directories)
            EXPECT_TRUE(fs::is_directory(base + "/" + d)) << d;
        for (const std::string& d : c.absent) EXPECT_FALSE(fs::exists(base + "/" + d)) << d;
    }
    // With nothing to create, the call succeeds.
    EXPECT_TRUE(VokCommonUtil::makeDirs(""));
    EXPECT_TRUE(VokCommonUtil::makeDirs("/"));
}

TEST_F(FileFunctions, MakeDirsOfARelativePathWorksFromTheCurrentFolder) {
    WorkingDirectory here(dir_.path());
    EXPECT_TRUE(VokCommonUtil::makeDirs("rel/a/b"));
    EXPECT_TRUE(fs::is_directory(dir_.file("rel/a")));
    EXPECT_FALSE(fs::exists(dir_.file("rel/a/b")));
    // A name without a slash has no parent folders, so nothing is made and the result is true.
    EXPECT_TRUE(VokCommonUtil::makeDirs("name-only"));
    EXPECT_FALSE(fs::exists(dir_.file("name-only")));
}

TEST_F(FileFunctions, MakeDirCreatesOneDirectory) {
    EXPECT_TRUE(VokCommonUtil::makeDir(dir_.file("one")));
    EXPECT_TRUE(fs::is_directory(dir_.file("one")));
    EXPECT_TRUE(VokCommonUtil::makeDir(dir_.file("one")));  // already there
    // Only the last folder is created; a parent that doesn't exist is a failure and is not made
    // along the way, unlike with makeDirs.
    EXPECT_FALSE(VokCommonUtil::makeDir(dir_.file("no/parent")));
    EXPECT_FALSE(fs::exists(dir_.file("no")));
}

TEST_F(FileFunctions, FileListNamesEveryEntry) {
    writeFile(dir_.file("a.png"), "");
    // A lone 0xff byte is not valid UTF-8, so this entry appears only if names are passed on as
    // raw bytes.
    writeFile(dir_.file("\xff-not-utf8"), "");
    fs::create_directory(dir_.file("sub"));
    // The listing includes "." and "..", so code that walks down a folder tree with it has to skip
    // them.
    EXPECT_EQ(names(VokCommonUtil::getFileList(dir_.path())),
              (std::set<std::string>{".", "..", "a.png", "\xff-not-utf8", "sub"}));
    // A folder that doesn't exist and a path that is a file both give an empty array, not a null
    // pointer, so the count can be asked for directly.
    EXPECT_EQ(VokCommonUtil::getFileList(dir_.file("missing"))->count(), 0u);
    EXPECT_EQ(VokCommonUtil::getFileList(dir_.file("a.png"))->count(), 0u);
}
