#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AtomicFileWrite.h"
#include "support/Files.h"
#include "support/TempDir.h"

using kirotest::readFile;
using kirotest::TempDir;

namespace {

std::vector<std::string> sortedEntries(const TempDir& dir) {
    std::vector<std::string> names = dir.entries();
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the process's umask for the life of the object.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

TEST(AtomicFileWrite, ReplacesTheWholeFileAndKeepsItsMode) {
    ScopedUmask umask(022);
    TempDir dir;
    const std::string path = dir.file("state.xml");
    ASSERT_TRUE(stage::writeFileAtomically(path, "first"));
    EXPECT_EQ(readFile(path), "first");

    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(stage::writeFileAtomically(path, std::string("second\0binary", 13)));
    EXPECT_EQ(readFile(path), std::string("second\0binary", 13));
    EXPECT_EQ(modeOf(path), 0640u) << "a replaced file keeps its mode";
    ASSERT_TRUE(stage::writeFileAtomically(path, ""));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(sortedEntries(dir), std::vector<std::string>{"state.xml"});
}

// A new file is made as any program makes one: 0666 less the umask.
TEST(AtomicFileWrite, ANewFileGetsTheModeTheUmaskGives) {
    const struct {
        mode_t umask;
        mode_t expected;
    } cases[] = {{022, 0644}, {002, 0664}, {077, 0600}, {027, 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        ScopedUmask umask(c.umask);
        TempDir dir;
        ASSERT_TRUE(stage::writeFileAtomically(dir.file("new.plist"), "x"));
        EXPECT_EQ(modeOf(dir.file("new.plist")), c.expected);
    }
}

// Only what the writer itself leaves behind is ever cleared: files whose names merely
// look like "<name>.<six characters>" are the user's.
TEST(AtomicFileWrite, ClearingLeftoversKeepsTheUsersFiles) {
    TempDir dir;
    const std::string path = dir.file("settings.plist");
    const std::vector<std::string> users = {"settings.plist.backup",
                                            "settings.plist.abc123",
                                            "settings.plist.kiro-save-Ab12Cd",
                                            ".settings.plist.kiro-save-Ab12C",
                                            ".settings.plist.kiro-save-Ab12Cd7",
                                            "other.plist"};
    for (const std::string& name : users) kirotest::writeFile(dir.file(name), name);
    // A temporary of an earlier save that was killed part-way.
    ASSERT_TRUE(stage::writeFileAtomically(path, "old"));
    kirotest::writeFile(dir.file(".settings.plist.kiro-save-Ab12Cd"), "half");
    ASSERT_EQ(::mkdir(dir.file(".settings.plist.kiro-save-Folder").c_str(), 0755), 0);

    stage::removeStaleAtomicWriteTemporaries(path);
    ASSERT_TRUE(stage::writeFileAtomically(path, "new"));
    std::vector<std::string> expected = users;
    expected.push_back("settings.plist");
    expected.push_back(".settings.plist.kiro-save-Folder");  // not a regular file
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedEntries(dir), expected);
    for (const std::string& name : users) EXPECT_EQ(readFile(dir.file(name)), name);
    EXPECT_EQ(readFile(path), "new");
}

// A link at the path is saved through: the file it leads to gets the bytes, the link
// stays a link, and the temporary lies beside the file (so the rename stays on its disk).
TEST(AtomicFileWrite, SavesThroughSymbolicLinks) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    const std::string real = dir.file("real/settings.plist");
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> links;  // name, where it points
        std::string file;                                        // what gets the bytes
    };
    const Case cases[] = {
        {"relative", {{"rel.plist", "real/settings.plist"}}, real},
        {"absolute", {{"abs.plist", real}}, real},
        {"a chain",
         {{"chain2.plist", "real/settings.plist"}, {"chain1.plist", "chain2.plist"}},
         real},
        {"to a file not made yet",
         {{"dangling.plist", "real/fresh.plist"}},
         dir.file("real/fresh.plist")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kirotest::writeFile(real, "old");
        for (const auto& link : c.links)
            ASSERT_EQ(::symlink(link.second.c_str(), dir.file(link.first).c_str()), 0);
        const std::string path = dir.file(c.links.back().first);
        ASSERT_TRUE(stage::writeFileAtomically(path, "new"));
        EXPECT_EQ(readFile(c.file), "new");
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        for (const auto& link : c.links) ::unlink(dir.file(link.first).c_str());
        ::unlink(dir.file("real/fresh.plist").c_str());
    }
    EXPECT_EQ(sortedEntries(dir), std::vector<std::string>{"real"});

    // A loop of links leads nowhere: the write fails and makes nothing.
    ASSERT_EQ(::symlink("loop2", dir.file("loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", dir.file("loop2").c_str()), 0);
    EXPECT_FALSE(stage::writeFileAtomically(dir.file("loop1"), "x"));
    EXPECT_EQ(sortedEntries(dir), (std::vector<std::string>{"loop1", "loop2", "real"}));

    // A writer told not to follow links refuses one.
    stage::AtomicFileWriter writer;
    stage::AtomicFileWriter::Options noLinks;
    noLinks.followLinks = false;
    ASSERT_EQ(::symlink("real/settings.plist", dir.file("link.plist").c_str()), 0);
    EXPECT_FALSE(writer.open(dir.file("link.plist"), noLinks));
    EXPECT_EQ(readFile(real), "old");
}

// The writer in pieces: nothing shows at the path before commit, and a writer dropped
// without commit leaves the old file and no temporary.
TEST(AtomicFileWrite, AWriterShowsNothingBeforeItsCommit) {
    TempDir dir;
    const std::string path = dir.file("a.png");
    kirotest::writeFile(path, "old");
    {
        stage::AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(path));
        ASSERT_TRUE(writer.write("new", 3));
        EXPECT_EQ(readFile(path), "old");
        EXPECT_EQ(sortedEntries(dir).size(), 2u);
    }
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(sortedEntries(dir), std::vector<std::string>{"a.png"});

    stage::AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.write("ne", 2));
    ASSERT_TRUE(writer.write("w", 1));
    ASSERT_TRUE(writer.commit());
    EXPECT_FALSE(writer.write("x", 1));
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(sortedEntries(dir), std::vector<std::string>{"a.png"});
}

// Runs f with a resource limit lowered to soft, then puts the limit back.
bool withLimit(int resource, rlim_t soft, const std::function<bool()>& f) {
    rlimit previous{};
    getrlimit(resource, &previous);
    rlimit lowered = previous;
    lowered.rlim_cur = soft;
    setrlimit(resource, &lowered);
    const bool result = f();
    setrlimit(resource, &previous);
    return result;
}

struct FailureCase {
    const char* name;
    // Tries the write of a large text over dir/"state.xml", which holds "old".
    std::function<bool(const std::string& path)> write;
};

// Whatever step fails, the write says so, the old file is untouched and no temporary
// stays beside it.
TEST(AtomicFileWrite, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string large(64 * 1024, 'x');
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    sigaction(SIGXFSZ, &ignore, &previousAction);  // a size limit fails the write instead
    const FailureCase cases[] = {
        {"the disk fills part-way (file size limit)",
         [&](const std::string& path) {
             return withLimit(RLIMIT_FSIZE, 4096,
                              [&] { return stage::writeFileAtomically(path, large); });
         }},
        {"no temporary can be opened (no file descriptor left)",
         [&](const std::string& path) {
             return withLimit(RLIMIT_NOFILE, 0,
                              [&] { return stage::writeFileAtomically(path, large); });
         }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("state.xml");
        ASSERT_TRUE(stage::writeFileAtomically(path, "old"));
        EXPECT_FALSE(c.write(path));
        EXPECT_EQ(readFile(path), "old");
        EXPECT_EQ(sortedEntries(dir), std::vector<std::string>{"state.xml"});
    }
    sigaction(SIGXFSZ, &previousAction, nullptr);

    // The rename fails: a folder stands where the file would go.
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("state.xml").c_str(), 0755), 0);
    EXPECT_FALSE(stage::writeFileAtomically(dir.file("state.xml"), "new"));
    EXPECT_EQ(sortedEntries(dir), std::vector<std::string>{"state.xml"});
    // No folder to write into.
    EXPECT_FALSE(stage::writeFileAtomically(dir.file("no/such/state.xml"), "new"));
}

}  // namespace
