/*
 * Runs the host through ScenarioRunner and checks what the run leaves behind: exit status, error
 * text, trace events and written files. A test chains its settings onto a runner, usually with a
 * script of timed lines, and run() hands back a RunResult to search. Times in the checks are on
 * the runner's clock of 60 frames a second, written to the millisecond, so they can be compared
 * exactly. Status 0 is a run that went through, 1 a run in which an output could not be written,
 * and 2 a script or command line that was refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "host/ScenarioRunner.h"

namespace fs = std::filesystem;
using kirotest::RunResult;
using kirotest::ScenarioRunner;
using kirotest::TraceEvent;

namespace {

// The starting point for tests that need the small test app, whose effects report what reached it.
// A bare ScenarioRunner runs the game instead, as the splash part of the frame-times test does.
ScenarioRunner testApp() {
    ScenarioRunner runner;
    runner.library(KIRO_TESTAPP_LIBRARY);
    return runner;
}

// Keeps the paths in trace order and keeps duplicates, so that count() can show that something
// happened exactly once and not merely that it happened.
std::vector<std::string> effectPaths(const RunResult& run) {
    std::vector<std::string> paths;
    for (const TraceEvent& e : run.events("effect")) paths.push_back(e.text("path"));
    return paths;
}

int count(const std::vector<std::string>& items, const std::string& item) {
    return static_cast<int>(std::count(items.begin(), items.end(), item));
}

// Reads a pixel of a screenshot (top row first).
stage::Color4B pixel(const fs::path& png, int x, int y, int* width = nullptr,
                     int* height = nullptr) {
    // A file that cannot be read, or a point past the right or bottom edge, gives transparent
    // black and leaves width and height as the caller set them. Negative coordinates are not
    // checked, so x and y must be 0 or more.
    stage::Image* image = stage::Image::create();
    stage::Color4B colour(0, 0, 0, 0);
    if (image->initWithFile(png.string()) && x < image->getWidth() && y < image->getHeight()) {
        if (width) *width = image->getWidth();
        if (height) *height = image->getHeight();
        // Rows lie one after another at four bytes a pixel: in a picture 640 wide, the pixel at
        // 320, 480 starts at byte (480 * 640 + 320) * 4 = 1230080.
        const unsigned char* p =
            image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        colour = stage::Color4B(p[0], p[1], p[2], p[3]);
    }
    // The colour has to be copied out before this point, since p points into the image's own
    // pixels and draining the pool lets the image go.
    stage::AutoreleasePool::current().drain();
    return colour;
}

}  // namespace

// The tap lands in the middle of the 320 x 480 design area, and the effect path repeats the
// finger's id and the point, so a wrong scale or offset between frame and design points would
// change the path and leave down null.
TEST(Runner, ScriptedTapReachesTheLayerInDesignPoints) {
    RunResult run = testApp().seconds(1).script("0.5 tap 160 240\n").run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.badTraceLine, "");
    const TraceEvent* down = run.first("effect", "path", "down/0/160/240");
    ASSERT_NE(down, nullptr) << "the tap's down reached the layer";
    EXPECT_DOUBLE_EQ(down->t, 0.5);
    const TraceEvent* up = run.first("effect", "path", "up/0/160/240");
    ASSERT_NE(up, nullptr);
    // A tap is a down and an up on two successive frames: 0.5 s is frame 30, and frame 31 falls at
    // 31 / 60 = 0.51667 s, which the trace rounds to 0.517.
    EXPECT_DOUBLE_EQ(up->t, 0.517) << "one frame after the down";
    const TraceEvent* next = run.first("scene", "layer", "TappedLayer");
    ASSERT_NE(next, nullptr);
    EXPECT_GE(next->t, up->t);  // the replacement enters at the start of the next frame drawn
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back().ev, "exit");
    EXPECT_DOUBLE_EQ(run.trace.back().t, 1.0);
}

// The two times check different things: the down at 0.5 shows that the wait did not push the next
// script line back, and the end at 1.0 shows that it did not lengthen the run.
TEST(Runner, WaitNetworkWithNothingInFlightHoldsNoTimeAndTheRunGoesOn) {
    RunResult run = testApp().seconds(1).script("0.4 wait-network\n0.5 tap 160 240\n").run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const TraceEvent* down = run.first("effect", "path", "down/0/160/240");
    ASSERT_NE(down, nullptr);
    EXPECT_DOUBLE_EQ(down->t, 0.5);
    ASSERT_FALSE(run.trace.empty());
    EXPECT_DOUBLE_EQ(run.trace.back().t, 1.0);
}

TEST(Runner, FingersByIdAndTheFrameSize) {
    // A frame twice as wide as the design area: letterboxed, the design points still match.
    RunResult run = testApp()
                        .frame(1280, 960)
                        .seconds(0.5)
                        .script(
                            "# two fingers\n0.1 down 3 10 20\n0.1 down 4 300 460\n"
                            "0.2 move 3 15.4 25.6\n0.3 up 4 300 460\n0.3 up 3 15 26\n")
                        .run();
    // The 320 x 480 design area fits a 1280 x 960 frame at scale 2, which makes it 640 wide with a
    // bar of 320 on either side. A host that forgot the bars would report the points shifted
    // sideways.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> paths = effectPaths(run);
    // The move to 15.4, 25.6 is reported as 15, 26, the nearest whole points. Exactly one of each
    // path also shows that the two fingers are kept apart by id and that no event is delivered
    // twice.
    for (const char* expected :
         {"down/3/10/20", "down/4/300/460", "move/3/15/26", "up/4/300/460", "up/3/15/26"}) {
        EXPECT_EQ(count(paths, expected), 1) << expected;
    }
    EXPECT_NE(run.first("scene", "layer", "TappedLayer"), nullptr);
}

TEST(Runner, UrlsAreTracedNotOpenedWhenHeadless) {
    RunResult run = testApp().seconds(1).script("0.5 tap 160 470\n").run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const TraceEvent* url = run.first("url");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->text("url"), "https://partner.example.com/kiro?from=test&x=\"1\"");
    // The same frame as the tap's up, one after the down at 0.5, so the app asks for the address
    // when the finger is lifted.
    EXPECT_DOUBLE_EQ(url->t, 0.517);
    EXPECT_EQ(run.badTraceLine, "") << "quotes in the URL are escaped";
}

TEST(Runner, WritesDumpAndScreenshot) {
    RunResult run = testApp().seconds(1).script("0.5 dump tree.json\n0.5 shot frame.png\n").run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    picojson::value tree = run.json("tree.json");
    // This has to stop the test when it fails, because picojson's get() by key throws on a value
    // that is not an object.
    ASSERT_TRUE(tree.is<picojson::object>()) << "dump is JSON";
    EXPECT_EQ(tree.get("class").to_str(), "Scene");
    const picojson::value& layer = tree.get("children").get(0);
    EXPECT_EQ(layer.get("class").to_str(), "TapLayer");
    // The dump nests nodes under "children", so the path here is scene, layer, then the layer's
    // first child. Sizes in it are design points, 320 x 480, while the screenshot below is in
    // pixels, 640 x 960.
    const picojson::value& red = layer.get("children").get(0);
    EXPECT_EQ(red.get("class").to_str(), "ColorLayer");
    EXPECT_EQ(red.get("tag").get<double>(), 7);
    EXPECT_EQ(red.get("z").get<double>(), 1);
    EXPECT_EQ(red.get("size").get(0).get<double>(), 320);
    EXPECT_EQ(red.get("size").get(1).get<double>(), 480);
    for (const char* key :
         {"x", "y", "scaleX", "scaleY", "rotation", "opacity", "visible", "anchor"}) {
        // Checks for the keys alone; their values are left open, so the test app may place its
        // nodes differently without breaking this.
        EXPECT_TRUE(red.contains(key)) << key;
    }

    // Starting from 0 makes an unreadable screenshot fail the two size checks, since pixel() then
    // leaves both untouched.
    int width = 0, height = 0;
    stage::Color4B centre = pixel(run.path("frame.png"), 320, 480, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 960);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
}

// Both lines are expected in the errors, so the first failed write must neither stop the script
// nor hide the second. The failure shows in the exit status, while the trace still closes with its
// exit event.
TEST(Runner, FileThatCannotBeWrittenFailsTheRun) {
    RunResult run = testApp()
                        .seconds(0.5)
                        .script("0.1 shot /nonexistent/dir/x.png\n0.2 dump /nonexistent/t.json\n")
                        .run();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("line 1"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("line 2"), std::string::npos) << run.errors;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back().ev, "exit") << "the run goes on to its end";
}

TEST(Runner, BackgroundForegroundAndSurfaceLoss) {
    RunResult run =
        testApp()
            .seconds(4)
            .script("1 background\n2.5 foreground\n3 surface-lost\n3.5 shot after.png\n")
            .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Whole pairs are compared with plain equality, order included. That works for the times
    // because 0, 1, 2.5 and 3 are exact as doubles; a time such as 0.517 would depend on both
    // sides being parsed alike.
    std::vector<std::pair<double, std::string>> lifecycle;
    for (const TraceEvent& e : run.events("lifecycle")) lifecycle.emplace_back(e.t, e.text("op"));
    const std::vector<std::pair<double, std::string>> expected = {
        {0.0, "surface"}, {1.0, "background"}, {2.5, "foreground"}, {3.0, "surface"}};
    EXPECT_EQ(lifecycle, expected) << "the clock counts on in the background";
    // The launch effect and the scene event are each expected once for the whole run, so losing
    // the surface must rebuild the drawing context without starting the app or its scene again.
    EXPECT_EQ(count(effectPaths(run), "launch"), 1) << "a second surface makes no second delegate";
    EXPECT_EQ(run.events("scene").size(), 1u);
    // After the context was re-created, the frame is drawn again.
    stage::Color4B centre = pixel(run.path("after.png"), 320, 480);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.a, 255);
}

TEST(Runner, MalformedScriptLineIsAnErrorNamingTheLine) {
    // Covers times that are no number or are negative, too few or too many arguments, an unknown
    // command, a finger id that is no whole number from 0 up, and an exponent without digits. The
    // entry with nan matters because common number parsers accept that word.
    const char* bad[] = {
        "abc tap 1 2",      "1 tap 1",          "1 tap 1 2 3", "1 jump",
        "1 down x 1 2",     "1 down -1 1 2",    "1 shot",      "-1 tap 1 2",
        "1 tap 1e 2",       "1 background now", "1",           "nan tap 1 2",
        "1 wait-network 5",
    };
    for (const char* line : bad) {
        // The bad line comes third, after a comment and a good tap. The expected number 3 shows
        // that comment lines are counted, and the empty trace shows that the script is checked
        // whole before its first line is run.
        RunResult run =
            testApp().seconds(1).script(std::string("# fine\n0.5 tap 1 2\n") + line + "\n").run();
        EXPECT_EQ(run.exitCode, 2) << line;
        EXPECT_NE(run.errors.find("script.txt:3"), std::string::npos)
            << line << " → " << run.errors;
        EXPECT_NE(run.errors.find(line), std::string::npos) << run.errors;
        EXPECT_TRUE(run.trace.empty()) << "nothing runs";
    }
}

// The loader's edges: a UTF-8 byte-order mark is allowed (editors write one), bytes that
// are not UTF-8 are an error naming their line, and a file far too long to be a script
// (a device, a wrong file) is refused without being read whole.
TEST(Runner, ScriptFileEncodingAndSize) {
    // The mark stands in a string literal of its own because a hex escape takes in as many hex
    // digits as follow it: joined to the next literal, the 0 of 0.5 would become part of the last
    // escape.
    RunResult bom = testApp()
                        .seconds(1)
                        .script(
                            "\xef\xbb\xbf"
                            "0.5 tap 160 240\n")
                        .run();
    ASSERT_EQ(bom.exitCode, 0) << bom.errors;
    EXPECT_NE(bom.first("effect", "path", "down/0/160/240"), nullptr);

    RunResult crlf = testApp().seconds(1).script("# windows\r\n0.5 tap 160 240\r\n").run();
    ASSERT_EQ(crlf.exitCode, 0) << crlf.errors;
    EXPECT_NE(crlf.first("effect", "path", "down/0/160/240"), nullptr);

    // The byte e9 is an accented letter in Latin-1, but in UTF-8 it opens a three-byte sequence,
    // which the line end right after it breaks. It sits in a comment line, so the encoding is
    // checked there too.
    RunResult latin1 =
        testApp().seconds(1).script("# fine\n0.5 tap 1 2\n# caf\xe9\n0.6 tap 3 4\n").run();
    EXPECT_EQ(latin1.exitCode, 2);
    EXPECT_NE(latin1.errors.find("script.txt:3"), std::string::npos) << latin1.errors;
    EXPECT_NE(latin1.errors.find("UTF-8"), std::string::npos) << latin1.errors;
    EXPECT_TRUE(latin1.trace.empty()) << "nothing runs";

    // Twelve bytes of a good line, then 1048592 of '#', make 1048604, which is 28 more than 1 MiB.
    // The tail is one long comment, so its size is the reason for refusal and not its content.
    std::string huge = "0.5 tap 1 2\n";
    huge += std::string((1 << 20) + 16, '#');
    RunResult tooLong = testApp().seconds(1).script(huge).run();
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_NE(tooLong.errors.find("script.txt"), std::string::npos) << tooLong.errors;
    EXPECT_NE(tooLong.errors.find("MiB"), std::string::npos) << tooLong.errors;
    // The user is to get a worded message, not the name of a Java exception.
    EXPECT_EQ(tooLong.errors.find("Exception"), std::string::npos) << tooLong.errors;
}

TEST(Runner, BadOptionsAreErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frame", "640"},
        {"--frame", "0x0"},
        {"--seconds", "soon"},
        {"--bogus"},
        {"--trace"},
        {"--app", "../tetris"},
        {"--app"},
        {"--frame-times"},
        {"--library"},
        {"--app", "kiro", "--library", "kiro.so"},
    };
    // A fresh runner for each case, since argument() adds to the runner it is called on and the
    // options of one case would otherwise carry over into the next.
    for (const auto& args : bad) {
        ScenarioRunner runner = testApp();
        for (const std::string& a : args) runner.argument(a);
        RunResult run = runner.run();
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_NE(run.errors.find("kiro:"), std::string::npos) << args[0];
    }
    RunResult missing = testApp().scriptFile("/nonexistent/script.txt").run();
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.errors.find("/nonexistent/script.txt"), std::string::npos);
}

// Looks for the raw text in standard output instead of parsed events, which pins the written form:
// three decimals in the time, the order of the keys and no spaces.
TEST(Runner, TraceToStandardOutput) {
    RunResult run = testApp().seconds(0.1).argument("--trace").argument("-").run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("{\"t\":0.000,\"ev\":\"lifecycle\",\"op\":\"surface\"}"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("{\"t\":0.100,\"ev\":\"exit\"}"), std::string::npos) << run.output;
}

TEST(Runner, FrameTimesGiveALineAFrameAndLeaveTheTraceAsItIs) {
    const std::string script = "0.2 tap 160 240\n";
    RunResult plain = testApp().seconds(0.5).script(script).run();
    RunResult timed =
        testApp().seconds(0.5).script(script).argument("--frame-times").argument("times.tsv").run();
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    ASSERT_EQ(timed.exitCode, 0) << timed.errors;
    // The loop below indexes both traces by the same i, so unequal lengths have to end the test
    // here.
    ASSERT_EQ(timed.trace.size(), plain.trace.size());
    for (size_t i = 0; i < plain.trace.size(); ++i) {
        EXPECT_EQ(timed.trace[i].t, plain.trace[i].t) << i;
        EXPECT_EQ(timed.trace[i].ev, plain.trace[i].ev) << i;
        // Fields are compared as text. picojson keeps an object's keys sorted, so equal fields
        // serialize to equal text.
        EXPECT_EQ(picojson::value(timed.trace[i].fields).serialize(),
                  picojson::value(plain.trace[i].fields).serialize())
            << i;
    }

    // One line a frame of nine numbers; the census columns as the frame left them.
    struct Line {
        long frame = -1, millis = -1, alive = -1, drawn = -1;
        double cpu = -1, wall = -1, finish = -1, aliveBytes = -1, drawnBytes = -1;
    };
    // The header is taken off first because it is not numeric and would stop the extraction at
    // once. Reading then goes on until a number cannot be had; eof() tells the end of the file
    // from a stop at other text, and it is also false for a file that did not open.
    auto readLines = [](const std::string& path, std::string& header) {
        std::ifstream in(path);
        std::getline(in, header);
        std::vector<Line> lines;
        Line l;
        while (in >> l.frame >> l.millis >> l.cpu >> l.wall >> l.finish >> l.alive >>
               l.aliveBytes >> l.drawn >> l.drawnBytes)
            lines.push_back(l);
        EXPECT_TRUE(in.eof()) << "every line has nine numbers";
        return lines;
    };
    std::string header;
    const std::vector<Line> lines = readLines(timed.path("times.tsv"), header);
    EXPECT_EQ(header,
              "frame\tt_ms\tcpu_ms\twall_ms\tgl_finish_ms\ttextures_alive\talive_bytes\t"
              "textures_drawn\tdrawn_bytes");
    // Half a second at 60 frames a second is frames 0 to 29; a frame at 0.5 s itself would be the
    // thirty-first.
    ASSERT_EQ(lines.size(), 30u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        EXPECT_EQ(l.frame, long(i)) << "one line a frame, in order";
        // Adding 30, half the divisor, makes the whole-number division round to the nearest
        // millisecond: frame 1 gives 1030 / 60 = 17 and frame 29 gives 29030 / 60 = 483.
        EXPECT_EQ(l.millis, (l.frame * 1000 + 30) / 60) << "the runner's clock";
        // The three measured times depend on the machine, so nothing beyond their not being
        // negative is asked of them. It also tells them from the -1 a Line starts with.
        EXPECT_GE(l.cpu, 0);
        EXPECT_GE(l.wall, 0);
        EXPECT_GE(l.finish, 0);
        EXPECT_GE(l.drawn, 0);
        EXPECT_LE(l.drawn, l.alive) << "what a frame drew is alive";
        EXPECT_LE(l.drawnBytes, l.aliveBytes);
    }

    // The game's splash draws its one full-frame picture (640 x 960 pixels of RGBA) every
    // frame: the census sees it drawn, once.
    RunResult splash =
        ScenarioRunner().seconds(0.1).argument("--frame-times").argument("s.tsv").run();
    ASSERT_EQ(splash.exitCode, 0) << splash.errors;
    const std::vector<Line> splashLines = readLines(splash.path("s.tsv"), header);
    ASSERT_EQ(splashLines.size(), 6u);
    for (const Line& l : splashLines) {
        EXPECT_EQ(l.drawn, 1) << l.frame;
        // 640 * 960 * 4 = 2457600 bytes. More may be alive than was drawn, which is why the next
        // check is a lower bound.
        EXPECT_EQ(l.drawnBytes, 640.0 * 960 * 4) << l.frame;
        EXPECT_GE(l.aliveBytes, l.drawnBytes) << l.frame;
    }

    RunResult unwritable =
        testApp().seconds(0.1).argument("--frame-times").argument("/nonexistent/times.tsv").run();
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.errors.find("/nonexistent/times.tsv"), std::string::npos)
        << unwritable.errors;
}

TEST(Runner, DialogsFormsAndViewsAreTracedAndTheScriptAnswersThem) {
    // A picture of the app's own, picked by its absolute path.
    const std::string picture = std::string(KIRO_SOURCE_DIR) + "/Resources/DefaultLum3rd.png";
    // The script's answers follow the app's requests as a chain: the tap brings up the dialog, its
    // answer opens form 9, and the answer to form 10 at 2.5 opens the media view that is picked
    // from at 3. Moving one line ahead of the request it answers would make it a stray answer,
    // like the one at 1.5, and break what comes after.
    RunResult run = testApp()
                        .seconds(4)
                        .script(
                            "0.5 tap 60 20\n"        // asks the dialog
                            "1 dialog-button 1\n"    // the second button, No
                            "1.5 dialog-button 0\n"  // nothing open: changes nothing
                            "2 form-text 9 ok Hana  and  Kiro\n"
                            "2.5 form-date 10 cancel 2026 01 02\n"
                            "3 media-picked " +
                            picture +
                            "\n"
                            "3.5 view-closed browser\n")
                        .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.badTraceLine, "");
    const TraceEvent* dialog = run.first("dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_DOUBLE_EQ(dialog->t, 0.517) << "asked when the finger came up";
    EXPECT_EQ(dialog->text("title"), "Question");
    EXPECT_EQ(dialog->text("message"), "Line one\nline two");
    const picojson::array buttons = dialog->fields.at("buttons").get<picojson::array>();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].get<std::string>(), "Yes");
    EXPECT_EQ(buttons[1].get<std::string>(), "No");
    EXPECT_EQ(buttons[2].get<std::string>(), "");

    const TraceEvent* form = run.first("form");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text("kind"), "text");
    EXPECT_EQ(form->number("id"), 9);
    EXPECT_DOUBLE_EQ(form->t, 1.0) << "asked by the dialog's delegate when it was answered";

    const std::vector<std::string> effects = effectPaths(run);
    // The last number is the index of the button, counted from 0, so 1 is No. The stray line at
    // 1.5 names button 0 to make its effect, if it were delivered, distinguishable from this one.
    EXPECT_EQ(count(effects, "dialog/3/1"), 1) << "the scripted button reached the delegate";
    EXPECT_EQ(count(effects, "dialog/3/0"), 0) << "a stray answer is not delivered";
    EXPECT_EQ(count(effects, "form/9/ok/Hana  and  Kiro"), 1) << "the rest of the line, as written";
    // A cancelled form still hands its value to the app, with month and day padded to two digits.
    EXPECT_EQ(count(effects, "form/10/cancel/2026-01-02"), 1);
    const TraceEvent* media = run.first("view", "kind", "media");
    ASSERT_NE(media, nullptr);
    EXPECT_DOUBLE_EQ(media->t, 2.5);
    // The effect carries the file's extension and its size in bytes, so a copy that was cut short
    // would give another path and a count of 0.
    EXPECT_EQ(count(effects, "media/.png/" + std::to_string(std::filesystem::file_size(picture))),
              1)
        << "a copy of the picked picture, with all its bytes";
    const TraceEvent* browser = run.first("view", "kind", "browser");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->text("arg"), "https://example.com/");
    EXPECT_EQ(count(effects, "browser-closed"), 1);
    const TraceEvent* answered = run.first("effect", "path", "dialog/3/1");
    ASSERT_NE(answered, nullptr);
    EXPECT_DOUBLE_EQ(answered->t, 1.0);
}

// The replies carry no id, so order alone pairs them with the callbacks: 7 goes to the first and
// -2 to the second. A reply with nothing left to complete is dropped without failing the run.
TEST(Runner, HostRepliesCompleteTheAppsCallbacksInOrder) {
    RunResult run = testApp()
                        .seconds(2)
                        .script("0.5 host-return 7\n1 host-return -2\n1.5 host-return 4\n")
                        .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> effects = effectPaths(run);
    EXPECT_EQ(count(effects, "host/7"), 1);
    EXPECT_EQ(count(effects, "host/-2"), 1);
    EXPECT_EQ(count(effects, "host/4"), 0) << "two were awaited; the third reply finds none";
    const TraceEvent* second = run.first("effect", "path", "host/-2");
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->t, 1.0);
}

TEST(Runner, AppExitEndsTheRunWithAnExitEvent) {
    RunResult run = testApp().seconds(10).script("1 app-exit\n3 tap 160 240\n").run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_FALSE(run.trace.empty());
    const TraceEvent& last = run.trace.back();
    EXPECT_EQ(last.ev, "exit");
    EXPECT_GE(last.t, 1.0);
    // The margin of 0.1 s is six frames, which leaves the host room to finish its frame without
    // fixing the exact one on which it stops.
    EXPECT_LT(last.t, 1.1) << "the run ended right after the request, not at 10 s";
    EXPECT_EQ(run.first("effect", "path", "down/0/160/240"), nullptr) << "nothing ran after it";
}

// The same refusal as for the input commands, here for the lines that answer the app: the form
// outcome must be a known word, a date needs its three parts, and a host reply must be a whole
// number. A media view is traced as a view, yet view-closed does not accept it.
TEST(Runner, MalformedAnswerLinesAreErrors) {
    const char* bad[] = {
        "1 dialog-button",        "1 dialog-button x",       "1 form-text 3",
        "1 form-text 3 maybe hi", "1 form-date 3 ok 2020 1", "1 form-date x ok 2020 1 2",
        "1 view-closed media",    "1 view-closed",           "1 media-picked",
        "1 app-exit now",         "1 host-return",           "1 host-return 1.5",
    };
    for (const char* line : bad) {
        RunResult run = testApp().seconds(1).script(std::string(line) + "\n").run();
        EXPECT_EQ(run.exitCode, 2) << line;
        EXPECT_NE(run.errors.find("script.txt:1"), std::string::npos)
            << line << " → " << run.errors;
    }
}

namespace {

// A home folder below a plain file: nothing can be made in it, whoever runs the test (root
// included). The data folder takes the default rule, as on a user's machine.
struct BlockedHome {
    // The order of these three members matters: they are initialized as declared, home is built
    // from scratch and dataFolder from home.
    kirotest::TempDir scratch{"kiro-home"};
    std::string home = scratch.file("file") + "/home";
    std::string dataFolder = home + "/.local/share/kiro";

    BlockedHome() { std::ofstream(scratch.file("file")) << "not a folder"; }

    // Both data folder variables are overridden along with HOME, so that a setting inherited from
    // the surroundings cannot lead the app to a folder that works. The runner is taken by
    // reference and handed back for chaining, so it must be a named variable that outlives the
    // chain.
    ScenarioRunner& applyTo(ScenarioRunner& runner) const {
        return runner.environment("HOME", home)
            .environment("KIRO_DATA_DIR", "")
            .environment("XDG_DATA_HOME", "");
    }
};

}  // namespace

TEST(Runner, AHomeFolderThatCannotBeWrittenIsNamedOnceAndTheAppRunsOn) {
    BlockedHome blocked;
    ScenarioRunner runner = testApp();
    RunResult run = blocked.applyTo(runner).seconds(1).script("0.5 tap 160 240\n").run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.first("scene", "layer", "TappedLayer"), nullptr) << "the tap went through";
    // Counting line ends shows that the complaint is a single line, however often the app needs
    // the folder during the run.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find(blocked.dataFolder), std::string::npos) << run.errors;
}

// The showcase's services all need the data folder; each failure shows an error dialog
// whose message says which folder could not be written.
TEST(Runner, TheShowcasesErrorDialogsSayWhatFailedAndWhere) {
    BlockedHome blocked;
    ScenarioRunner runner;
    // Three services are tried in turn, with a wait-network after each so that its result is in
    // before the next tap. No line answers a dialog, so the later taps have to get through while
    // earlier ones are unanswered.
    RunResult run = blocked.applyTo(runner)
                        .argument("--app")
                        .argument("showcase")
                        .seconds(9)
                        .script(
                            "1.5 wait-network\n3.0 tap 303 442\n"  // the news banner, if any
                            "3.8 tap 160 432\n4.0 tap 160 390\n"   // Net: download
                            "4.5 wait-network\n"                   //
                            "5.5 tap 160 348\n6.0 wait-network\n"  // update check
                            "6.5 tap 224 432\n7.0 tap 160 390\n"   // Data: zip
                            "7.5 wait-network\n")
                        .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    std::vector<std::string> titles;
    for (const TraceEvent& dialog : run.events("dialog")) {
        titles.push_back(dialog.text("title"));
        // rfind with position 0 matches at the very start or not at all, so the message must open
        // with the folder. The slash after it means that a folder inside the data folder is named.
        EXPECT_EQ(dialog.text("message").rfind("The folder " + blocked.dataFolder + "/", 0), 0u)
            << dialog.text("title") << ": " << dialog.text("message");
    }
    const std::vector<std::string> expected = {"The download failed", "The update check failed",
                                               "Could not write the zip"};
    // Comparing the whole list checks the order as well, and that no further dialog came up, for
    // instance from the news request at the start.
    EXPECT_EQ(titles, expected);
}
