/*
 * Checks how the accessor writes version maps to a file and reads them back, using real files in
 * the fixture's temporary directory. The fixture's accessor does the saving, while reads go
 * through a helper that makes a new accessor each time, so a result can come only from the file.
 * The failure tests shrink limits of the whole process and put them back before checking anything.
 * The last test runs a separate saver program, kills it and compares the file with the maps both
 * processes build from the same function.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/net/VokResVersionInfoAccessor.h"
#include "framework/net/loaders/VersionMaps.h"
#include "support/TempDir.h"

using VokLib::VokResVersionBean;
using VokLib::VokResVersionInfoAccessor;
using VersionMap = VokResVersionInfoAccessor::VersionMap;

// POSIX leaves this declaration to the program; it hands the test's environment on to the spawned
// saver.
extern char** environ;

namespace {

// A file that cannot be opened reads as an empty string, just as an empty file does. Binary mode
// keeps the bytes as they are on disk.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The accessor reads a file only when it has a target; the target hears the outcome.
class Reader : public stage::Ref {
  public:
    void onDone(stage::Ref*) { parsed = true; }
    void onFail(stage::Ref*) { parsed = false; }
    // Starts false, so a load that calls neither listener counts as failed.
    bool parsed = false;
};

// The two fields are independent: a failed parse can still come with the versions read before the
// error.
struct ReadResult {
    bool parsed;
    VersionMap versions;
};

// The outcome is taken as soon as xmlload returns, so this relies on the listener having been
// called by then. The map is stored in the result before the accessor is released, and the reader
// is released last so that the target outlives the accessor's use of it.
ReadResult readVersions(const std::string& path) {
    auto* reader = new Reader();
    auto* accessor = new VokResVersionInfoAccessor();
    accessor->setCallbackTarget(reader);
    accessor->setCompleteEventListener(STAGE_CALLFUNCO(Reader::onDone));
    accessor->setErrorEventListener(STAGE_CALLFUNCO(Reader::onFail));
    accessor->xmlload(path);
    ReadResult result{reader->parsed, accessor->getVersionInfos()};
    accessor->release();
    reader->release();
    return result;
}

// Each key also becomes the app code of its bean. A repeated key keeps its last value.
VersionMap mapOf(std::initializer_list<std::pair<std::string, std::string>> entries) {
    VersionMap map;
    for (const auto& e : entries) map[e.first] = VokResVersionBean(e.first, e.second, "");
    return map;
}

class VersionFile : public ::testing::Test {
  protected:
    void SetUp() override { accessor = new VokResVersionInfoAccessor(); }
    void TearDown() override { accessor->release(); }

    kirotest::TempDir dir{"kiro-version"};
    VokResVersionInfoAccessor* accessor = nullptr;
};

}  // namespace

// The order is by byte value, so "B" (0x42) comes before "a" (0x61), although the map is given as
// b, a, B.
TEST_F(VersionFile, PlainValuesAreWrittenLineByLineInKeyOrder) {
    const std::string path = dir.file("dlversionv2.xml");
    ASSERT_TRUE(accessor->writeToFile(path, mapOf({{"b", "1.2"}, {"a", "1.10"}, {"B", "3"}})));
    EXPECT_EQ(readAll(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<root>\n"
              "<version app_code=\"B\" client_version=\"3\" />\n"
              "<version app_code=\"a\" client_version=\"1.10\" />\n"
              "<version app_code=\"b\" client_version=\"1.2\" />\n"
              "</root>\n");
    EXPECT_EQ(accessor->_createAttributeString("n", "v"), " n=\"v\"");
    EXPECT_EQ(dir.entries().size(), 1u);  // no temporary file left
}

// The text "&amp;" must come back as five characters, not as a lone ampersand. An XML parser turns
// a literal tab or line break inside an attribute into a space, so these survive only as character
// references.
TEST_F(VersionFile, ValuesWithMarkupCharactersRoundTrip) {
    const VersionMap written = mapOf({{"say \"hi\"", "1<2"},
                                      {"a&b", "&amp;"},
                                      {"x>y'z", "tab\there"},
                                      {"lines\nand\r", "\xe3\x83\x90\xe3\x83\xbc"},
                                      {"delete\x7f", "1.0\x7f"},
                                      {"", "no code"}});
    const std::string path = dir.file("v.xml");
    ASSERT_TRUE(accessor->writeToFile(path, written));
    ReadResult back = readVersions(path);
    EXPECT_TRUE(back.parsed);
    ASSERT_EQ(back.versions.size(), written.size());
    for (const auto& entry : written) {
        SCOPED_TRACE(entry.first);
        // Must come before the lookups below, since operator[] would insert a missing key and hide
        // the loss.
        ASSERT_EQ(back.versions.count(entry.first), 1u);
        EXPECT_EQ(back.versions[entry.first].getAppCode(), entry.first);
        EXPECT_EQ(back.versions[entry.first].getClientVersion(), entry.second.getClientVersion());
    }
}

TEST_F(VersionFile, ReadingTakesOnlyVersionTagsAndTheirTwoAttributes) {
    const std::string path = dir.file("v.xml");
    std::ofstream(path) << "<?xml version=\"1.0\"?><root>"
                           "<version app_code=\"a\" client_version=\"1\" extra=\"x\"/>"
                           "<Version app_code=\"skip\" client_version=\"9\"/>"
                           "<versions app_code=\"skip2\"/><version/>"
                           "<other><version client_version=\"7\"/></other>"
                           "<version client_version=\"2\" app_code=\"b\"/>"
                           "<version app_code=\"a\" client_version=\"3\"/></root>";
    ReadResult back = readVersions(path);
    EXPECT_TRUE(back.parsed);
    // Five tags match the name exactly, but "a" occurs twice and two tags lack an app_code, which
    // leaves the keys "a", "b" and the empty one. The nested tag counts too.
    EXPECT_EQ(back.versions.size(), 3u);
    EXPECT_EQ(back.versions["a"].getClientVersion(), "3");  // the later tag replaces
    EXPECT_EQ(back.versions["b"].getClientVersion(), "2");
    EXPECT_EQ(back.versions[""].getClientVersion(), "7");  // no app_code: the empty key
    EXPECT_TRUE(back.versions["a"].getFileUrl().empty());
}

TEST_F(VersionFile, BadFilesGiveWhatWasReadSoFar) {
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e0 \"xxxxxxxxxx\">";
    // Each entity refers ten times to the one before, so e12 would expand to 10 * 10^12 characters
    // from a file of a few kilobytes. The parser has to refuse it rather than expand it.
    for (int i = 1; i <= 12; ++i) {
        bomb += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) bomb += "&e" + std::to_string(i - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><root><version app_code=\"&e12;\" client_version=\"1\"/></root>";
    // A reader that recursed once per element would need 100000 nested calls here; the file is
    // well formed, so it must parse.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<d>";
    deep += "<version app_code=\"deep\" client_version=\"1\"/>";
    for (int i = 0; i < 100000; ++i) deep += "</d>";
    struct Case {
        const char* label;
        std::string content;
        size_t versions;
        bool parsed;
    };
    // The garbage case gives its length, 2 + 7 = 9 bytes, because its leading NUL would otherwise
    // end the string at once.
    const Case cases[] = {
        {"cut off", "<root><version app_code=\"a\" client_version=\"1\"/><version app_c", 1, false},
        {"garbage", std::string("\x00\x01garbage", 9), 0, false},
        {"empty", "", 0, false},
        {"entity bomb", bomb, 0, false},
        {"deeply nested", deep, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The temporary stream closes at the end of the statement, so the content is on file
        // before the read, and opening it again truncates the previous case.
        std::ofstream(dir.file("bad.xml"), std::ios::binary) << c.content;
        ReadResult back = readVersions(dir.file("bad.xml"));
        EXPECT_EQ(back.parsed, c.parsed);
        EXPECT_EQ(back.versions.size(), c.versions);
    }
    EXPECT_TRUE(readVersions(dir.file("missing.xml")).versions.empty());
}

TEST_F(VersionFile, AFailedSaveIsReportedAndKeepsTheOldFile) {
    const std::string path = dir.file("v.xml");
    ASSERT_TRUE(accessor->writeToFile(path, mapOf({{"a", "1"}})));
    const std::string old = readAll(path);

    // Values a version file cannot carry.
    for (const char* bad : {"ctrl\x01", "\xff\xfe", "\xc0\xaf", "cut\xe3\x83", "\xef\xbf\xbf"}) {
        // In turn: a control character XML 1.0 forbids, bytes that never occur in UTF-8, an
        // overlong encoding of a slash, a three-byte character missing its last byte, and U+FFFF,
        // which is valid UTF-8 but no XML character.
        SCOPED_TRACE(bad);
        EXPECT_FALSE(accessor->writeToFile(path, mapOf({{"a", bad}})));
        EXPECT_FALSE(accessor->writeToFile(path, mapOf({{bad, "1"}})));
        EXPECT_EQ(readAll(path), old);
    }
    // The temporary file cannot be made (no file descriptor is left to open it with).
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    rlimit noFiles = files;
    // Only the soft limit drops, so the process may raise it again. Descriptors already open keep
    // working, but readAll could not open the file until the limit is restored.
    noFiles.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &noFiles), 0);
    const bool savedWithoutFiles = accessor->writeToFile(path, mapOf({{"a", "2"}}));
    setrlimit(RLIMIT_NOFILE, &files);
    EXPECT_FALSE(savedWithoutFiles);
    EXPECT_EQ(readAll(path), old);
    // A write that fails half way (the file size limit, as a full disk would).
    VersionMap large;
    for (int i = 0; i < 2000; ++i)
        large["app" + std::to_string(i)] = VokResVersionBean("x", "1", "");
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error the accessor can report.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    sigaction(SIGXFSZ, &ignore, &previousAction);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // The large map needs at least 44 bytes for each of its 2000 lines, some 88000 in all, and the
    // record below has 8192, so both run into the limit after a part is written.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = accessor->writeToFile(path, large);
    const bool record = accessor->_writeRecord(dir.file("r.txt"), std::string(8192, 'r'), false);
    setrlimit(RLIMIT_FSIZE, &previous);
    sigaction(SIGXFSZ, &previousAction, nullptr);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(record);
    EXPECT_EQ(readAll(path), old);
    // No temporary is left beside the file.
    std::vector<std::string> left = dir.entries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"r.txt", "v.xml"}));
    EXPECT_FALSE(accessor->_writeRecord(dir.file("no/such/folder"), "x", true));
    // Passing false replaces the partial record left by the failed write; true appends. Each
    // record gets its own line end.
    EXPECT_TRUE(accessor->_writeRecord(dir.file("r.txt"), "line", false));
    EXPECT_TRUE(accessor->_writeRecord(dir.file("r.txt"), "two", true));
    EXPECT_EQ(readAll(dir.file("r.txt")), "line\ntwo\n");
}

TEST_F(VersionFile, AnEmptyMapLeavesTheFileUntouched) {
    const std::string path = dir.file("v.xml");
    std::ofstream(path) << "anything";
    EXPECT_TRUE(accessor->writeToFile(path, VersionMap()));
    EXPECT_EQ(readAll(path), "anything");
    EXPECT_EQ(dir.entries().size(), 1u);
}

// A process killed at any moment of a save leaves a file that reads as the old or the
// new map, never as a mix or as nothing.
TEST_F(VersionFile, KilledWhileSavingLeavesTheOldOrTheNewMap) {
    const std::string path = dir.file("dlversionv2.xml");
    const auto maps = kirotest::versionMapsForKilling();
    // The fixed seed repeats the same save counts on each run; the exact moment of each kill still
    // varies.
    std::mt19937 random(12345);
    int oldSeen = 0;
    int newSeen = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The saver reports each save on its standard output, which becomes the write end of the
        // pipe.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program =
            KIRO_BINARY_DIR "/tests/framework/net/loaders/version_file_saver";
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()),
                        nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // While the parent held this end open, read would never see the end of the pipe, and a
        // saver that quit early would hang the test.
        close(out[1]);
        // Wait for a varying number of finished saves, then kill the child in the middle
        // of whatever it is doing.
        const int saves = 1 + static_cast<int>(random() % 7);
        char byte;
        int seen = 0;
        while (seen < saves && read(out[0], &byte, 1) == 1) ++seen;
        // At least one save is complete, so the file exists. After 3 reported saves (old, new,
        // old) the child may already be in its fourth, so either map is a valid result.
        kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped, nothing writes to the file during the read below.
        waitpid(child, &status, 0);
        close(out[0]);
        ASSERT_EQ(seen, saves) << "the saver stopped by itself";

        ReadResult back = readVersions(path);
        ASSERT_TRUE(back.parsed);
        // The old map has 40 entries and the new one 25, so the size tells which values to expect.
        const bool isOld = back.versions.size() == maps[0].size();
        const bool isNew = back.versions.size() == maps[1].size();
        ASSERT_TRUE(isOld || isNew) << back.versions.size();
        for (const auto& entry : maps[isOld ? 0 : 1])
            EXPECT_EQ(back.versions[entry.first].getClientVersion(),
                      entry.second.getClientVersion());
        (isOld ? oldSeen : newSeen)++;
    }
    EXPECT_GT(oldSeen + newSeen, 0);
    // The temporaries the kills left behind go with the next save.
    ASSERT_TRUE(accessor->writeToFile(path, maps[0]));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"dlversionv2.xml"});
}
