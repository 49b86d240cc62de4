/*
 * Exercises the settings store through real files: values are set on one UserDefaults, flushed,
 * and read back by another on the same path, so what is checked has been through the disk. Several
 * tests harm the file or the conditions around it, by cutting it short, limiting its size or
 * taking away its permissions, and check what loading and flushing make of that. The two tests
 * that need a changed process limit or user fork a child, which reports through its exit code. An
 * instance with unsaved changes also writes when it is destroyed, so the scopes around the
 * instances matter.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/platform/FileUtils.h"
#include "engine/storage/UserDefaults.h"
#include "support/Files.h"
#include "support/TempDir.h"

using stage::UserDefaults;
using namespace kirotest;

namespace {

// Strings that XML cannot carry as they are, or would alter. Parsers turn "\r\n" into "\n", XML
// 1.0 has no way to write most control characters or U+FFFE, and the broken bytes are not UTF-8 at
// all. Some keys are awkward too, since they are stored in an attribute. The length given for the
// control bytes keeps the null inside the string.
const std::vector<std::pair<std::string, std::string>> kStrings = {
    {"plain", "hello"},
    {"empty", ""},
    {"markup", "<a href=\"x\">&amp; 'quoted'</a>"},
    {"white space", "  two\tlines\r\nand a trailing space "},
    {"unicode", "\xe3\x81\x8b\xe3\x81\x8b\xf0\x9f\x8e\xa8"},
    {"control bytes", std::string("\x01\x02\0\x1f", 4)},
    {"delete \x7f", "\x7f and U+0085 \xc2\x85"},
    {"noncharacter", "\xef\xbf\xbe"},
    {"broken utf-8", "\xff\xfe\xc3"},
    {"key with <odd> \"chars\" & \x01", "value"},
};

// Keep in step with expectFilled, which looks for exactly these keys. The numbers sit at the edges
// of their types: both int limits, a subnormal float and the largest double.
void fill(UserDefaults& settings) {
    settings.setBoolForKey("yes", true);
    settings.setBoolForKey("no", false);
    settings.setIntegerForKey("int", -123456);
    settings.setIntegerForKey("int max", std::numeric_limits<int>::max());
    settings.setIntegerForKey("int min", std::numeric_limits<int>::min());
    settings.setFloatForKey("float", 0.1f);
    settings.setFloatForKey("float tiny", FLT_MIN / 4);
    settings.setDoubleForKey("double", 1.0 / 3.0);
    settings.setDoubleForKey("double big", -DBL_MAX);
    for (const auto& [key, value] : kStrings) settings.setStringForKey(key, value);
}

// The booleans are read with the opposite value as default, so a missing key cannot pass for a
// stored one.
void expectFilled(const UserDefaults& settings) {
    EXPECT_TRUE(settings.getBoolForKey("yes", false));
    EXPECT_FALSE(settings.getBoolForKey("no", true));
    EXPECT_EQ(settings.getIntegerForKey("int"), -123456);
    EXPECT_EQ(settings.getIntegerForKey("int max"), std::numeric_limits<int>::max());
    EXPECT_EQ(settings.getIntegerForKey("int min"), std::numeric_limits<int>::min());
    EXPECT_EQ(settings.getFloatForKey("float"), 0.1f);  // exact, not merely close
    EXPECT_EQ(settings.getFloatForKey("float tiny"), FLT_MIN / 4);
    EXPECT_EQ(settings.getDoubleForKey("double"), 1.0 / 3.0);
    EXPECT_EQ(settings.getDoubleForKey("double big"), -DBL_MAX);
    for (const auto& [key, value] : kStrings)
        EXPECT_EQ(settings.getStringForKey(key), value) << key;
}

}  // namespace

TEST(UserDefaults, ValuesSurviveARestart) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.xml");
    {
        UserDefaults settings(path);
        fill(settings);
        // Checked before the flush as well, to tell a value lost in memory from one lost in the
        // file.
        expectFilled(settings);
        EXPECT_TRUE(settings.flush());
    }
    // The first instance is already gone, so these values can only come from the file.
    UserDefaults reread(path);
    expectFilled(reread);
}

TEST(UserDefaults, UnflushedChangesAreWrittenWhenTheInstanceGoes) {
    TempDir dir;
    const std::string path = dir.file("settings.xml");
    { UserDefaults(path).setIntegerForKey("pemmo_news_hidden_number", 7); }
    EXPECT_EQ(UserDefaults(path).getIntegerForKey("pemmo_news_hidden_number"), 7);
}

TEST(UserDefaults, DefaultsForAbsentKeysAndOtherTypes) {
    TempDir dir;
    UserDefaults settings(dir.file("settings.xml"));
    settings.setStringForKey("word", "seven");
    // A number must take up the whole text: reading the leading 12 would be wrong, so the default
    // comes back.
    settings.setStringForKey("number text", "12abc");
    settings.setFloatForKey("fraction", 2.5f);
    settings.setIntegerForKey("whole", 3);
    EXPECT_EQ(settings.getIntegerForKey("pemmo_news_hidden_number"), 0);
    EXPECT_EQ(settings.getIntegerForKey("absent", -1), -1);
    EXPECT_EQ(settings.getIntegerForKey("word", 5), 5);
    EXPECT_EQ(settings.getIntegerForKey("number text", 5), 5);
    // 2.5 is not cut down to 2; a value that is no whole number counts as another type. The other
    // way round works, and 3 reads as 3.0f.
    EXPECT_EQ(settings.getIntegerForKey("fraction", 5), 5);
    EXPECT_EQ(settings.getFloatForKey("whole"), 3.0f);
    EXPECT_TRUE(settings.getBoolForKey("word", true));
    EXPECT_EQ(settings.getStringForKey("absent", "fallback"), "fallback");
    EXPECT_EQ(settings.getDoubleForKey("absent", 4.5), 4.5);
    settings.removeKey("word");
    EXPECT_FALSE(settings.hasKey("word"));
}

TEST(UserDefaults, DamagedFilesReadAsEmpty) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.xml");
    {
        UserDefaults settings(path);
        fill(settings);
        ASSERT_TRUE(settings.flush());
    }
    const std::string good = readFile(path);
    // The offset just past the closing tag. What follows it may be missing without harm to the
    // content, so the cuts stop short of here.
    const size_t complete = good.rfind("</userDefaults>") + std::strlen("</userDefaults>");

    // Every cut of the file short of its closing tag.
    for (size_t length = 0; length < complete; ++length) {
        // Cuts from the complete text each time, from an empty file up to one that lacks only the
        // last ">".
        writeFile(path, good.substr(0, length));
        UserDefaults settings(path);
        EXPECT_FALSE(settings.hasKey("int")) << "cut at " << length;
        EXPECT_EQ(settings.getIntegerForKey("int", 99), 99) << "cut at " << length;
    }

    // A fixed seed, so the noise is the same in every run.
    std::mt19937 random(42);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // One bad entry spoils the whole file: in the fourth text the entry for "int" is well formed,
    // yet it must not be read because the next entry holds a nested element. The fifth marks its
    // value as hex but gives no hex digits.
    const std::string garbage[] = {
        noise,
        "<?xml version=\"1.0\"?><somethingElse><entry key=\"int\">1</entry></somethingElse>",
        "<userDefaults><entry>no key</entry></userDefaults>",
        "<userDefaults><entry key=\"int\">1</entry><entry "
        "key=\"x\"><nested/></entry></userDefaults>",
        "<userDefaults><entry key=\"int\" hex=\"1\">zz</entry></userDefaults>",
        std::string(100000, '<'),
    };
    for (const std::string& bytes : garbage) {
        writeFile(path, bytes);
        UserDefaults settings(path);
        EXPECT_FALSE(settings.hasKey("int")) << bytes.substr(0, 60);
        // A damaged file is replaced by the next flush.
        settings.setIntegerForKey("int", 5);
        ASSERT_TRUE(settings.flush());
        // A second instance reads the file while the first still exists, so the 5 was put there by
        // the flush and not by a destructor.
        EXPECT_EQ(UserDefaults(path).getIntegerForKey("int"), 5);
    }
}

TEST(UserDefaults, FlushReplacesTheFileWhole) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.xml");
    {
        UserDefaults settings(path);
        settings.setStringForKey("old", "kept");
        ASSERT_TRUE(settings.flush());
    }
    const std::string before = readFile(path);

    // A child process with a small file size limit: its flush runs out of room part-way,
    // as on a full disk. The old file must come through untouched.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process. Ignored, it lets the write past the limit
        // return an error that flush can report.
        signal(SIGXFSZ, SIG_IGN);  // turn the limit into a failing write
        // In bytes, far below the 64 KiB value set next, so the new file cannot be written in
        // full.
        rlimit limit{512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        UserDefaults settings(path);
        settings.setStringForKey("big", std::string(64 * 1024, 'x'));
        // The code is 0 when the flush failed, which is the result wanted here. _exit also keeps
        // the child from running the rest of the test program.
        _exit(settings.flush() ? 1 : 0);  // leaves without the destructor's flush
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit code to look at, so that case is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "flush reported success past the size limit";
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(UserDefaults(path).getStringForKey("old"), "kept");
    // No temporary file is left behind, after a failed or a good flush.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"UserDefault.xml"});
    {
        UserDefaults settings(path);
        settings.setStringForKey("new", "value");
        ASSERT_TRUE(settings.flush());
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"UserDefault.xml"});
}

// A file that is there but cannot be read is not taken for a missing one: the flush
// refuses to replace it, and the values set meanwhile stay in memory. The reader runs
// as an account without the right to read it (root reads everything).
TEST(UserDefaults, AnUnreadableFileIsNotReplaced) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.xml");
    {
        UserDefaults settings(path);
        settings.setStringForKey("old", "precious");
        ASSERT_TRUE(settings.flush());
    }
    const std::string before = readFile(path);
    // With writing beside the file allowed, only the unreadable file itself can make the flush
    // refuse.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);  // the reader may write beside it
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Permission bits do not stop root, so the child gives up that account first. The group
        // has to change before the user, because after setuid the process may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        UserDefaults settings(path);
        settings.setIntegerForKey("new", 7);
        const bool flushed = settings.flush();
        // Checks both halves: 1 means that the flush went through, 2 that it refused but the value
        // was lost from memory, 0 that it refused and kept the value.
        _exit(flushed ? 1 : settings.getIntegerForKey("new") == 7 ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: flushed over the file, 2: value lost, 3: setuid";
    // Gives the parent its read access back, which it needs for the comparison when it does not
    // run as root.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"UserDefault.xml"});
}

// Each kill during a flush leaves its temporary behind; loading removes those of the
// writer's own naming (".UserDefault.xml.kiro-save-" and six letters and digits) and
// nothing else: names that only look like temporaries are the user's.
TEST(UserDefaults, LoadingRemovesStaleTemporaries) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.xml");
    {
        UserDefaults settings(path);
        settings.setStringForKey("old", "kept");
        ASSERT_TRUE(settings.flush());
    }
    const std::vector<std::string> stale = {".UserDefault.xml.kiro-save-aB3xYz",
                                            ".UserDefault.xml.kiro-save-000000"};
    // Near misses of the pattern: names without the leading dot and the "kiro-save-" part, endings
    // of the wrong length or with a dash, another file's name, and last the right prefix with five
    // characters instead of six.
    const std::vector<std::string> others = {
        "UserDefault.xml.part",    "UserDefault.xml.abc",
        "UserDefault.xml.aB3xYz7", "Other.xml.aB3xYz",
        "UserDefault.xml.ab-xyz",  "UserDefault.xml.aB3xYz",
        "UserDefault.xml.backup",  ".UserDefault.xml.kiro-save-aB3xY"};
    for (const std::string& name : stale) writeFile(dir.file(name), "<userDefaults>");
    for (const std::string& name : others) writeFile(dir.file(name), "someone else's");
    // The name fits the pattern in full, but it belongs to a directory, so loading has to look at
    // the kind of entry as well as its name.
    ASSERT_EQ(mkdir(dir.file(".UserDefault.xml.kiro-save-dirABC").c_str(), 0755), 0);

    UserDefaults settings(path);
    EXPECT_EQ(settings.getStringForKey("old"), "kept");
    std::vector<std::string> left = dir.entries();
    // Directory listings come in no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = others;
    expected.push_back("UserDefault.xml");
    expected.push_back(".UserDefault.xml.kiro-save-dirABC");  // not a file
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// A flush keeps the permissions the file had.
TEST(UserDefaults, FlushKeepsTheFileMode) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.xml");
    for (mode_t mode : {0644, 0640, 0600}) {
        SCOPED_TRACE(mode);
        writeFile(path, "<userDefaults></userDefaults>");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        UserDefaults settings(path);
        // A change to save, different for each mode, so that the flush has something to write.
        settings.setIntegerForKey("int", static_cast<int>(mode));
        ASSERT_TRUE(settings.flush());
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // The mask drops the file type, which st_mode holds along with the permission bits. A
        // replacement file brings its own mode, so the old one has to be carried over.
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

// Flush creates no directories; it reports failure when the path leads nowhere.
TEST(UserDefaults, FlushFailsWhenTheDirectoryIsMissing) {
    TempDir dir;
    UserDefaults settings(dir.file("no/such/dir/UserDefault.xml"));
    settings.setIntegerForKey("int", 1);
    EXPECT_FALSE(settings.flush());
}

TEST(UserDefaults, SharedInstanceLivesInTheWritablePath) {
    TempDir dir;
    // Comes before the shared instance is made anew, because the instance gets its file path from
    // the writable path.
    stage::FileUtils::getInstance()->setWritablePath(dir.file("data"));
    UserDefaults::destroyInstance();
    UserDefaults* settings = UserDefaults::getInstance();
    EXPECT_EQ(settings->getFilePath(), dir.file("data/UserDefault.xml"));
    settings->setIntegerForKey("pemmo_news_hidden_number", -1);
    ASSERT_TRUE(settings->flush());
    // Drops the values in memory, so the next getInstance has to load them from the file.
    UserDefaults::destroyInstance();
    EXPECT_EQ(UserDefaults::getInstance()->getIntegerForKey("pemmo_news_hidden_number"), -1);
    // Both shared instances go while the temporary directory still exists, so no later test
    // inherits a path into a deleted one.
    UserDefaults::destroyInstance();
    stage::FileUtils::destroyInstance();
}
