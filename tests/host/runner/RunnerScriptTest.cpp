/*
 * Gives script text to the parser as strings, and to the loader as files in a scratch folder, then
 * compares the commands or the error text that comes back. Two tables carry most of the cases, one
 * of lines that must parse and one of lines that must fail, each run through a small helper that
 * makes its own fresh script. Expectations inside the loops do not stop the test, so one bad row
 * does not hide the next. Order by frame, line numbers and file checks have tests of their own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/runner/RunnerScript.h"
#include "support/TempDir.h"

// The script reader both runners use: each command word with its arguments, the frame it
// runs in, and a malformed line as an error that names the file, the line and its text.

namespace {

using kiro::RunnerCommand;
using kiro::RunnerScript;

// An empty script yields a default command, because front() on an empty vector is undefined; the
// caller's table then goes on after the recorded failure.
RunnerCommand only(const std::string& text) {
    RunnerScript script;
    std::string error;
    EXPECT_TRUE(RunnerScript::parse(text, "s.txt", script, error)) << text << ": " << error;
    EXPECT_EQ(script.commands().size(), 1u) << text;
    return script.commands().empty() ? RunnerCommand() : script.commands().front();
}

// Besides the error text, this demands that no command is left, so good lines ahead of the bad one
// must not leave a half-read script.
std::string errorOf(const std::string& text) {
    RunnerScript script;
    std::string error;
    EXPECT_FALSE(RunnerScript::parse(text, "s.txt", script, error)) << text;
    EXPECT_TRUE(script.commands().empty()) << text;
    return error;
}

}  // namespace

TEST(RunnerScript, EachCommandKeepsItsArguments) {
    // Fields a command has no use for are still compared: they must stay 0 or empty.
    struct Case {
        const char* line;
        const char* name;
        long frame;
        int id;
        float x, y;
        const char* file;
        bool ok;
        std::vector<std::string> texts;
    };
    // A time becomes the frame at or after it, at 60 frames a second: 0.01 s is 0.6 and gives
    // frame 1, 4.7 s gives 282. Command words, answers and view names ignore case, but texts keep
    // theirs. A text loses its outer spaces and keeps the inner ones, date parts stay strings so
    // "01" keeps its zero, and a lone "-" means an empty pick.
    const Case cases[] = {
        {"0.5 tap 160 240", "tap", 30, 0, 160, 240, "", false, {}},
        {"4.7 TAP 1.5 -2", "tap", 282, 0, 1.5f, -2, "", false, {}},
        {"0.01 down 3 10 20", "down", 1, 3, 10, 20, "", false, {}},
        {"1 move 0 .5 +7", "move", 60, 0, 0.5f, 7, "", false, {}},
        {"1e1 up 2 1 1", "up", 600, 2, 1, 1, "", false, {}},
        {"2 background", "background", 120, 0, 0, 0, "", false, {}},
        {"2 back", "back", 120, 0, 0, 0, "", false, {}},
        {"3 surface-lost", "surface-lost", 180, 0, 0, 0, "", false, {}},
        {"3 wait-network", "wait-network", 180, 0, 0, 0, "", false, {}},
        {"1 dump tree.json", "dump", 60, 0, 0, 0, "tree.json", false, {}},
        {"1 dialog-button -1", "dialog-button", 60, -1, 0, 0, "", true, {}},
        {"1 form-text 4 OK  two  words ", "form-text", 60, 4, 0, 0, "", true, {"two  words"}},
        {"1 form-text 4 cancel", "form-text", 60, 4, 0, 0, "", false, {""}},
        {"1 form-date 5 ok 2020 01 31", "form-date", 60, 5, 0, 0, "", true, {"2020", "01", "31"}},
        {"1 view-closed Mail", "view-closed", 60, 0, 0, 0, "", true, {"mail"}},
        {"1 media-picked pics/a b.png", "media-picked", 60, 0, 0, 0, "", true, {"pics/a b.png"}},
        {"1 media-picked -", "media-picked", 60, 0, 0, 0, "", true, {""}},
        {"1 app-exit", "app-exit", 60, 0, 0, 0, "", true, {}},
        {"1 host-return 7", "host-return", 60, 7, 0, 0, "", true, {}},
    };
    for (const Case& c : cases) {
        const RunnerCommand got = only(c.line);
        EXPECT_EQ(got.name, c.name) << c.line;
        EXPECT_EQ(got.frame, c.frame) << c.line;
        EXPECT_EQ(got.id, c.id) << c.line;
        EXPECT_FLOAT_EQ(got.x, c.x) << c.line;
        EXPECT_FLOAT_EQ(got.y, c.y) << c.line;
        EXPECT_EQ(got.file, c.file) << c.line;
        EXPECT_EQ(got.ok, c.ok) << c.line;
        EXPECT_EQ(got.texts, c.texts) << c.line;
        EXPECT_EQ(got.line, 1) << c.line;
    }
}

TEST(RunnerScript, CommentsBlankLinesAndOrderByFrame) {
    RunnerScript script;
    std::string error;
    // The text opens with a UTF-8 byte order mark and mixes both line ends; neither may end up in
    // a word. The hex escape stops at '#' because that is no hex digit.
    ASSERT_TRUE(
        RunnerScript::parse("\xef\xbb\xbf# start\r\n"
                            "2 tap 1 1   # late\r\n"
                            "\r\n"
                            "   \t\n"
                            "1 dump first.json\n"
                            "2 dump second.json\n"
                            "1.0001 tap 2 2\n",
                            "s.txt", script, error))
        << error;
    std::vector<std::string> order;
    std::vector<int> lines;
    for (const RunnerCommand& c : script.commands()) {
        order.push_back(c.name + "@" + std::to_string(c.frame));
        lines.push_back(c.line);
    }
    // Commands of one frame keep their file order; 1.0001 s is in frame 61.
    EXPECT_EQ(order, (std::vector<std::string>{"dump@60", "tap@61", "tap@120", "dump@120"}));
    // Blank and comment lines count too, so the numbers match what an editor shows.
    EXPECT_EQ(lines, (std::vector<int>{5, 7, 2, 6}));
    EXPECT_EQ(script.lastFrame(), 120);

    // A script without commands is valid; its last frame is -1 because 0 is a real frame.
    RunnerScript empty;
    ASSERT_TRUE(RunnerScript::parse("", "s.txt", empty, error));
    EXPECT_EQ(empty.lastFrame(), -1);
}

TEST(RunnerScript, AMalformedLineIsAnErrorNamingFileLineAndText) {
    // Several of these would pass a plain strtod: "nan", "inf" and "0x10" are numbers to it, "1f"
    // is read up to the f, and 1e400 overflows to infinity. Others are well formed but out of
    // range, such as 99999999999, which does not fit a 32-bit int. An id of -1 is refused for a
    // finger, though dialog-button takes it.
    const char* bad[] = {
        "abc tap 1 2",
        "1 tap 1",
        "1 tap 1 2 3",
        "1 jump",
        "1 down x 1 2",
        "1 down -1 1 2",
        "1 shot",
        "1 shot a b.png",
        "-1 tap 1 2",
        "1 tap 1e 2",
        "1 background now",
        "1",
        "nan tap 1 2",
        "inf tap 1 2",
        "0x10 tap 1 2",
        "1f tap 1 2",
        "1e400 tap 1 2",
        "20000000 tap 1 2",
        "1 tap 2000000 1",
        "1 wait-network 5",
        "1 dialog-button",
        "1 dialog-button x",
        "1 form-text 3",
        "1 form-text 3 maybe hi",
        "1 form-date 3 ok 2020 1",
        "1 form-date x ok 2020 1 2",
        "1 view-closed media",
        "1 view-closed",
        "1 media-picked",
        "1 app-exit now",
        "1 host-return",
        "1 host-return 1.5",
        "1 host-return 99999999999",
    };
    for (const char* line : bad) {
        // The comment and the good command put the bad line third, and give errorOf a command that
        // must be dropped. The leading spaces must be gone from the quoted line, since the next
        // check wants it right after ": ".
        const std::string error = errorOf(std::string("# fine\n0.5 tap 1 2\n  ") + line + " \n");
        EXPECT_EQ(error.rfind("s.txt:3: ", 0), 0u) << line << " → " << error;
        EXPECT_NE(error.find(std::string(": ") + line), std::string::npos) << error;
    }
    // The quoted line keeps its trailing comment, although the parser ignores comments when it
    // reads the words.
    EXPECT_EQ(errorOf("1 jump # where?\n"), "s.txt:1: unknown command \"jump\": 1 jump # where?");
    EXPECT_EQ(errorOf("1 tap 1\n"), "s.txt:1: tap takes 2 arguments: 1 tap 1");
    EXPECT_EQ(errorOf("1 dump\n"), "s.txt:1: dump takes 1 argument: 1 dump");
}

TEST(RunnerScript, TheFileMustBeShortUtf8Text) {
    kirotest::TempDir dir("kiro-script");
    const std::string latin1 = dir.file("latin1.txt");
    // Byte e9 starts a three-byte UTF-8 sequence, but a line end follows it. It stands in a
    // comment, so the check covers the whole file and not just the commands.
    std::ofstream(latin1, std::ios::binary) << "# fine\n0.5 tap 1 2\n# caf\xe9\n";
    RunnerScript script;
    std::string error;
    EXPECT_FALSE(RunnerScript::load(latin1, "latin1.txt", script, error));
    EXPECT_EQ(error, "latin1.txt:3: not UTF-8 text");

    const std::string huge = dir.file("huge.txt");
    {
        // The inner block closes the stream, so all bytes are on disk before load reads them. The
        // first line has 12 bytes, which puts the file 12 over the limit.
        std::ofstream out(huge, std::ios::binary);
        out << "0.5 tap 1 2\n" << std::string(RunnerScript::kMaxBytes, '#');
    }
    EXPECT_FALSE(RunnerScript::load(huge, "huge.txt", script, error));
    EXPECT_EQ(error, "huge.txt: longer than 1 MiB, not a script");

    EXPECT_FALSE(RunnerScript::load(dir.file("none.txt"), "none.txt", script, error));
    EXPECT_EQ(error.rfind("cannot read script none.txt: ", 0), 0u) << error;

    const std::string good = dir.file("good.txt");
    std::ofstream(good, std::ios::binary) << "0.5 tap 1 2";  // no line end at the end
    // The same script object has been through three failed loads; exactly one command now shows
    // that nothing was added to it meanwhile.
    ASSERT_TRUE(RunnerScript::load(good, "good.txt", script, error)) << error;
    ASSERT_EQ(script.commands().size(), 1u);
    EXPECT_EQ(script.commands()[0].frame, 30);
}
