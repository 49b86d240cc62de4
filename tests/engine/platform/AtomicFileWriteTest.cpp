#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/AtomicFileWrite.h"
#include "support/TempDir.h"

using kirotest::TempDir;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> sortedEntries(const TempDir& dir) {
    std::vector<std::string> names = dir.entries();
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(AtomicFileWrite, ReplacesTheWholeFileAndKeepsItsMode) {
    TempDir dir;
    const std::string path = dir.file("state.xml");
    ASSERT_TRUE(stage::writeFileAtomically(path, "first"));
    EXPECT_EQ(readFile(path), "first");
    EXPECT_EQ(modeOf(path), 0600u) << "a first file is private";

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(stage::writeFileAtomically(path, std::string("second\0binary", 13)));
    EXPECT_EQ(readFile(path), std::string("second\0binary", 13));
    EXPECT_EQ(modeOf(path), 0644u);
    ASSERT_TRUE(stage::writeFileAtomically(path, ""));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(sortedEntries(dir), std::vector<std::string>{"state.xml"});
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
