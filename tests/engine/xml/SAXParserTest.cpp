/*
 * Runs SAXParser over small documents and compares the callbacks it makes with an expected list of
 * events. Recorder is the delegate that turns callbacks into lines of text, and the parse() helper
 * wires one to a fresh parser for in-memory input. Other tests drive the parser directly, to check
 * the context pointer, or to read files through the resource root that FileUtils holds for the
 * whole process.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/xml/SAXDelegator.h"
#include "engine/xml/SAXParser.h"
#include "support/TempDir.h"

using stage::SAXDelegator;
using stage::SAXParser;

namespace {

// Records every event as a line: "<name a=1 b=2", ">name", "'text".
class Recorder : public SAXDelegator {
  public:
    // The attributes come as a flat list of name, value, name, value, closed by a null, hence the
    // step of two. The loop also accepts a null list.
    void startElement(void* ctx, const char* name, const char** atts) override {
        contexts.push_back(ctx);
        std::string line = std::string("<") + name;
        for (const char** a = atts; a && *a; a += 2) line += std::string(" ") + a[0] + "=" + a[1];
        events.push_back(line);
    }
    void endElement(void*, const char* name) override { events.push_back(std::string(">") + name); }
    // The length decides where the text ends; the run is not assumed to be NUL-terminated.
    void textHandler(void*, const char* s, int len) override {
        textBytes += static_cast<size_t>(len);
        events.push_back("'" + std::string(s, static_cast<size_t>(len)));
    }

    std::vector<std::string> events;
    // Filled by startElement alone, so it holds one entry for each opened element.
    std::vector<void*> contexts;
    size_t textBytes = 0;
};

// The recorder is borrowed for the call. On failure it keeps whatever events arrived before the
// error.
bool parse(const std::string& xml, Recorder& recorder) {
    SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&recorder);
    return parser.parse(xml.data(), xml.size());
}

}  // namespace

TEST(SAXParser, AttributesArriveInDocumentOrder) {
    Recorder recorder;
    // The names are deliberately out of alphabetical order, so a parser that sorted them would
    // fail. The entity inside the value is already resolved when the callback sees it.
    ASSERT_TRUE(parse("<root zeta=\"1\" alpha='2' mid=\"a &amp; b\"><empty/></root>", recorder));
    const std::vector<std::string> expected = {"<root zeta=1 alpha=2 mid=a & b", "<empty", ">empty",
                                               ">root"};
    EXPECT_EQ(recorder.events, expected);
}

TEST(SAXParser, EntityReferencesSplitTextRuns) {
    Recorder recorder;
    ASSERT_TRUE(parse("<t>fish &amp; chips&#33;</t>", recorder));
    // Each reference is a run of its own; the runs together are the text.
    const std::vector<std::string> expected = {"<t", "'fish ", "'&", "' chips", "'!", ">t"};
    EXPECT_EQ(recorder.events, expected);
}

TEST(SAXParser, ContextIsTheParser) {
    Recorder recorder;
    SAXParser parser;
    parser.init(nullptr);
    parser.setDelegator(&recorder);
    ASSERT_TRUE(parser.parse("<a/>", 4));
    ASSERT_EQ(recorder.contexts.size(), 1u);
    EXPECT_EQ(recorder.contexts[0], &parser);
}

TEST(SAXParser, MalformedInputFails) {
    const char* cases[] = {
        "",                      // no document element
        "<a><b></a>",            // mismatched tags
        "<a>text",               // cut off
        "<a x=\"1\" x=\"2\"/>",  // duplicate attribute
        "<a>&undefined;</a>",    // unknown entity
        "<a/><b/>",              // two roots
    };
    for (const char* xml : cases) {
        // A new recorder and parser for each case keep one failed parse from influencing the next.
        Recorder recorder;
        EXPECT_FALSE(parse(xml, recorder)) << xml;
    }
}

TEST(SAXParser, BillionLaughsFailsEarly) {
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    // Each entity repeats the one before it ten times: lol1 is 10 copies of lol, lol2 is 100, and
    // lol9 is 10^9 copies of three bytes.
    for (int i = 1; i <= 9; ++i) {
        xml += "<!ENTITY lol" + std::to_string(i) + " \"";
        std::string previous = i == 1 ? "lol" : "lol" + std::to_string(i - 1);
        for (int k = 0; k < 10; ++k) xml += "&" + previous + ";";
        xml += "\">\n";
    }
    xml += "]>\n<lolz>&lol9;</lolz>";
    Recorder recorder;
    EXPECT_FALSE(parse(xml, recorder));
    // Fully expanded it would be 3 GB of text; the parser stops after a few megabytes.
    EXPECT_LT(recorder.textBytes, 16u * 1024 * 1024);

    // Ordinary use of an internal entity stays well inside the limits.
    std::string modest = "<!DOCTYPE d [<!ENTITY note \"" + std::string(100, 'n') + "\">]><d>";
    // 1000 references to a 100-byte entity must deliver exactly 100000 bytes.
    for (int i = 0; i < 1000; ++i) modest += "&note;";
    modest += "</d>";
    Recorder accepted;
    EXPECT_TRUE(parse(modest, accepted));
    EXPECT_EQ(accepted.textBytes, 100u * 1000);
}

TEST(SAXParser, ParsesFilesThroughFileUtils) {
    kirotest::TempDir scratch("kiro-sax");
    const std::string& dir = scratch.path();
    std::string file = scratch.file("doc.xml");
    std::ofstream(file) << "<doc version=\"2\">hi</doc>";
    // FileUtils is a shared instance, so the old root is kept and put back at the end for tests
    // that run later.
    std::string oldRoot = stage::FileUtils::getInstance()->getResourceRoot();
    stage::FileUtils::getInstance()->setResourceRoot(dir);

    Recorder relative, absolute, missing;
    SAXParser parser;
    parser.setDelegator(&relative);
    // The explicit std::string picks the overload that takes a file name. This relative name is
    // found through the resource root set above, while the absolute path below must work as given.
    EXPECT_TRUE(parser.parse(std::string("doc.xml")));
    parser.setDelegator(&absolute);
    EXPECT_TRUE(parser.parse(file));
    parser.setDelegator(&missing);
    EXPECT_FALSE(parser.parse(std::string("nothing.xml")));
    const std::vector<std::string> expected = {"<doc version=2", "'hi", ">doc"};
    EXPECT_EQ(relative.events, expected);
    EXPECT_EQ(absolute.events, expected);
    // A file that cannot be found fails before any callback is made.
    EXPECT_TRUE(missing.events.empty());

    stage::FileUtils::getInstance()->setResourceRoot(oldRoot);
}
