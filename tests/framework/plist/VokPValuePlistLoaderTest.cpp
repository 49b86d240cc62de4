/*
 * Exercises VokPValuePlistLoader in both directions: XML property lists read into VokPValue maps
 * and vectors, and maps saved to disk. Reading tests put a document into a temporary folder and
 * check the types and values that come back; saving tests call writeToFile, then compare the raw
 * bytes or read the file again. The save failure test changes process-wide state, namely resource
 * limits and a signal action, and puts it back so that later steps can open and write files. The
 * last test goes round the parser and feeds start, end and text events straight to a loader
 * object's handlers.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "framework/net/VokXMLLoader.h"
#include "framework/plist/VokPValuePlistLoader.h"
#include "support/TempDir.h"

using VokLib::elementvalue;
using VokLib::VokPValue;
using VokLib::VokPValuePlistLoader;

namespace {

// Serves both as the opening of input documents and as the exact opening expected of saved files,
// so a change here alters what the byte comparisons demand of the writer.
const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Reads in binary so that comparisons see the bytes as they are on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs save with a resource limit lowered to soft, then puts the limit back.
bool withLimit(int resource, rlim_t soft, const std::function<bool()>& save) {
    // Only the soft limit is lowered. The hard limit stays as it was, which is what lets an
    // unprivileged process raise the soft one again afterwards. The limit holds for the whole
    // process while save runs, so save should do nothing beyond the call under test.
    rlimit previous{};
    getrlimit(resource, &previous);
    rlimit lowered = previous;
    lowered.rlim_cur = soft;
    setrlimit(resource, &lowered);
    const bool saved = save();
    setrlimit(resource, &previous);
    return saved;
}

// Gives each test its own folder and short ways to turn a document body into a file and a file
// into a map or vector. GoogleTest builds a new fixture object per test, so no file name can clash
// between tests.
class PlistLoader : public ::testing::Test {
  protected:
    // Objects autoreleased during one test are let go here, before the next test starts.
    void TearDown() override { stage::AutoreleasePool::current().drain(); }

    // The body goes in as raw XML, so callers escape special characters themselves. This is also
    // what lets them pass broken or unbalanced content.
    static std::string plistText(const std::string& body) {
        return std::string(kHead) + "<plist version=\"1.0\">" + body + "</plist>\n";
    }
    // The stream is a temporary that is destroyed at the end of its statement, so the file is
    // flushed and closed before its path is returned. Calls with the default name overwrite the
    // same file: read one document before making the next.
    std::string plistFile(const std::string& body, const std::string& name = "p.plist") {
        std::ofstream(dir.file(name), std::ios::binary) << plistText(body);
        return dir.file(name);
    }
    VokPValue::Map readMap(const std::string& path) {
        return VokPValuePlistLoader::getValueMapFromFile(path);
    }
    VokPValue::Vector readVector(const std::string& path) {
        return VokPValuePlistLoader::getValueVectorFromFile(path);
    }

    kirotest::TempDir dir{"kiro-plist"};
};

}  // namespace

// Values are placed after closed containers on purpose: the last true in the list and the key
// "after" reach the right parent only if closing a nested array or dict brings its enclosing
// container back.
TEST_F(PlistLoader, ReadsEveryKindOfValueAndNesting) {
    VokPValue::Map map = readMap(plistFile(
        "<dict><key>s</key><string>text</string><key>i</key><integer>-42</integer>"
        "<key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/>"
        "<key>when</key><date>2020-01-01T00:00:00Z</date><key>blob</key><data>AAAA</data>"
        "<key>list</key><array><integer>1</integer><dict><key>x</key><string>y</string></dict>"
        "<array><string>deep</string></array><true/></array>"
        "<key>sub</key><dict><key>n</key><integer>3</integer></dict>"
        "<key>after</key><string>end</string></dict>"));
    EXPECT_EQ(map.at("s").getType(), VokPValue::kString);
    EXPECT_EQ(map.at("s").asString(), "text");
    EXPECT_EQ(map.at("i").getType(), VokPValue::kInt);
    EXPECT_EQ(map.at("i").asInt(), -42);
    EXPECT_EQ(map.at("r").getType(), VokPValue::kDouble);
    EXPECT_DOUBLE_EQ(map.at("r").asDouble(), 2.5);
    EXPECT_EQ(map.at("t").getType(), VokPValue::kBool);
    EXPECT_TRUE(map.at("t").asBool());
    EXPECT_FALSE(map.at("f").asBool());
    EXPECT_EQ(map.count("when"), 0u);  // date and data values are dropped
    EXPECT_EQ(map.count("blob"), 0u);
    const VokPValue::Vector& list = map.at("list").asVokPValueVector();
    // This stops the test on a wrong size, because the indexing below would otherwise run past the
    // end.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asVokPValueMap().at("x").asString(), "y");
    ASSERT_EQ(list[2].asVokPValueVector().size(), 1u);
    EXPECT_EQ(list[2].asVokPValueVector()[0].asString(), "deep");
    EXPECT_TRUE(list[3].asBool());
    EXPECT_EQ(map.at("sub").asVokPValueMap().at("n").asInt(), 3);
    EXPECT_EQ(map.at("after").asString(), "end");

    // Reuses p.plist, which is fine because the map above has already been read from it. The root
    // is now an array, hence the vector reader.
    VokPValue::Vector vector =
        readVector(plistFile("<array><string>a</string><dict><key>k</key><false/></dict>"
                             "<array/><real>-1.5</real></array>"));
    ASSERT_EQ(vector.size(), 4u);
    EXPECT_EQ(vector[0].asString(), "a");
    EXPECT_FALSE(vector[1].asVokPValueMap().at("k").asBool());
    // An empty array still counts as an element and keeps its type.
    EXPECT_EQ(vector[2].getType(), VokPValue::kVector);
    EXPECT_DOUBLE_EQ(vector[3].asDouble(), -1.5);
}

TEST_F(PlistLoader, DuplicateKeysAndSplitTexts) {
    VokPValue::Map map =
        readMap(plistFile("<dict><key>k</key><string>first</string><key>k</key><integer>2</integer>"
                          "<key>a&amp;b</key><string>fish &amp; chips</string>"
                          "<key>n</key><integer>1&#50;3</integer></dict>"));
    EXPECT_EQ(map.at("k").getType(), VokPValue::kInt);  // the last value wins
    EXPECT_EQ(map.at("k").asInt(), 2);
    // A key in several pieces keeps its last piece; a value's pieces are joined.
    EXPECT_EQ(map.count("a&b"), 0u);
    // The reference splits "a&amp;b" into the pieces "a", "&" and "b", so the entry is found under
    // "b". The same kind of split inside the string value loses nothing.
    ASSERT_EQ(map.count("b"), 1u);
    EXPECT_EQ(map.at("b").asString(), "fish & chips");
    // The reference &#50; is the character 2, so the pieces "1", "2" and "3" are joined to 123
    // before the number is taken. Converting just the last piece would give 3.
    EXPECT_EQ(map.at("n").asInt(), 123);
}

TEST_F(PlistLoader, WrittenMapReadsBackWithTheSameValues) {
    VokPValue::Map map;
    // Contains characters that have to be escaped in XML text, so the round trip covers both
    // escaping and unescaping.
    map["text"] = VokPValue("a <b> & \"c\"");
    map["int"] = VokPValue(-7);
    map["float"] = VokPValue(0.25f);
    map["double"] = VokPValue(1.0 / 3);
    map["yes"] = VokPValue(true);
    map["no"] = VokPValue(false);
    map["list"] = VokPValue(VokPValue::Vector{VokPValue(1), VokPValue(), VokPValue("x"),
                                              VokPValue(VokPValue::Map{{"in", VokPValue(2)}})});
    map["nothing"] = VokPValue();
    map["intmap"] = VokPValue(VokPValue::IntKeyMap{{1, VokPValue(1)}});
    ASSERT_TRUE(VokPValuePlistLoader::writeToFile(map, dir.file("out.plist")));

    VokPValue::Map back = readMap(dir.file("out.plist"));
    EXPECT_EQ(back.at("text").asString(), "a <b> & \"c\"");
    EXPECT_EQ(back.at("int").asInt(), -7);
    EXPECT_EQ(back.at("float").getType(), VokPValue::kDouble);  // floats come back as doubles
    EXPECT_DOUBLE_EQ(back.at("float").asDouble(), 0.25);
    EXPECT_EQ(back.at("double").getType(), VokPValue::kDouble);
    EXPECT_EQ(back.at("double").asString(), map["double"].asString());
    EXPECT_TRUE(back.at("yes").asBool());
    EXPECT_EQ(back.at("no").getType(), VokPValue::kBool);
    EXPECT_FALSE(back.at("no").asBool());
    const VokPValue::Vector& list = back.at("list").asVokPValueVector();
    ASSERT_EQ(list.size(), 3u);  // the none member gives no element
    // Leaving out the none member shifts what follows it: "x" was written from index 2 and is read
    // at index 1, and the map moves from 3 to 2.
    EXPECT_EQ(list[1].asString(), "x");
    EXPECT_EQ(list[2].asVokPValueMap().at("in").asInt(), 2);
    // Keys of values without an element come back holding what follows them: here the
    // key has nothing after it but the next key, so no value is stored for it.
    EXPECT_EQ(back.count("nothing"), 0u);
    EXPECT_EQ(back.count("intmap"), 0u);
}

// XML reads a raw carriage return as a line feed: text holding one must still come back
// as it was written, in a dictionary and in an array.
TEST_F(PlistLoader, CarriageReturnsSurviveWriteAndRead) {
    // The texts cover a carriage return inside, at the end and alone, pairs that XML would fold
    // into a single line feed, and whitespace that needs no special care. The last one holds a
    // real carriage return followed by the literal characters "&#13;", which must come back as
    // those five characters and not as a second return.
    const std::string texts[] = {"a\rb",     "line\r\n",          "\r",
                                 "\r\r\n\n", "tab\tand\nnewline", "\r&#13;"};
    VokPValue::Map map;
    for (size_t i = 0; i < std::size(texts); ++i) {
        map["value" + std::to_string(i)] = VokPValue(texts[i]);
        map["list" + std::to_string(i)] = VokPValue(VokPValue::Vector{VokPValue(texts[i])});
    }
    ASSERT_TRUE(VokPValuePlistLoader::writeToFile(map, dir.file("cr.plist")));
    VokPValue::Map back = readMap(dir.file("cr.plist"));
    for (size_t i = 0; i < std::size(texts); ++i) {
        // Names the failing text by its index, since the texts themselves are hard to tell apart
        // in a log.
        SCOPED_TRACE(i);
        ASSERT_EQ(back.count("value" + std::to_string(i)), 1u);
        EXPECT_EQ(back.at("value" + std::to_string(i)).asString(), texts[i]);
        const VokPValue::Vector& list = back.at("list" + std::to_string(i)).asVokPValueVector();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].asString(), texts[i]);
    }
}

// A property list saved in Latin-1 reads with its texts in UTF-8.
TEST_F(PlistLoader, ALatin1ListReadsInUTF8) {
    // Written by hand because plistText declares UTF-8. The bytes EF and E9 are single Latin-1
    // characters and would not be valid UTF-8 where they stand.
    std::ofstream(dir.file("latin1.plist"), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist version=\"1.0\"><dict>"
           "<key>na\xefve</key><string>caf\xe9</string></dict></plist>\n";
    VokPValue::Map map = readMap(dir.file("latin1.plist"));
    // Keys are converted as well as values: the single byte EF becomes the pair C3 AF, and E9 in
    // the value becomes C3 A9.
    ASSERT_EQ(map.count("na\xc3\xafve"), 1u);
    EXPECT_EQ(map.at("na\xc3\xafve").asString(), "caf\xc3\xa9");
}

// An <integer> beyond int's range reads as the nearest end of it, never wrapped.
TEST_F(PlistLoader, IntegersBeyondIntAreClamped) {
    // The values are picked so that wrapping would show. Cut to 32 bits, 2147483648 would turn
    // into INT_MIN, while 4294967296 and 2^40 would turn into 0. The long row of nines does not
    // fit 64 bits either, so a wider integer type alone is not enough. In "12abc" the leading
    // digits count and the rest is ignored.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"4294967296", INT_MAX},
        {"1099511627776", INT_MAX},  // 2^40
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-1099511627776", INT_MIN},
        {"-42", -42},
        {"12abc", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VokPValue::Map map = readMap(
            plistFile(std::string("<dict><key>n</key><integer>") + c.text + "</integer></dict>"));
        ASSERT_EQ(map.count("n"), 1u);
        EXPECT_EQ(map.at("n").asInt(), c.expected);
    }
}

// A real written and read again keeps its value, tiny and huge ones included; values that
// today's fixed-point text already keeps are written with that text.
TEST_F(PlistLoader, RealsKeepTheirValueThroughWriteAndRead) {
    // One value to save, with the exact text wanted for it. A null text means that the round trip
    // alone is checked.
    struct Case {
        VokPValue value;
        const char* text;  // the text expected in the file, when it is fixed
    };
    // Doubles are written with 16 decimals and floats with 7 as long as that keeps the value. With
    // 16 decimals 1e-300 and -2.5e-17 would come out as zero, as would 1e-10f with 7, so these
    // expect the exponent form instead.
    const Case cases[] = {
        {VokPValue(0.1), "0.1000000000000000"},
        {VokPValue(-2.5), "-2.5000000000000000"},
        {VokPValue(1099511627776.0), "1099511627776.0000000000000000"},  // 2^40
        {VokPValue(3.14f), "3.1400001"},
        {VokPValue(0.25f), "0.2500000"},
        {VokPValue(1e-300), "1e-300"},
        {VokPValue(-2.5e-17), "-2.5e-17"},
        {VokPValue(1.0 / 3), "0.3333333333333333"},
        {VokPValue(4.9406564584124654e-324), nullptr},  // the smallest double
        {VokPValue(1e300), nullptr},
        {VokPValue(std::numeric_limits<double>::max()), nullptr},
        {VokPValue(1e-10f), "1e-10"},
        {VokPValue(std::numeric_limits<float>::min()), nullptr},
        {VokPValue(1099511627776.0f), "1099511627776.0000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.asString());
        ASSERT_TRUE(VokPValuePlistLoader::writeToFile({{"r", c.value}}, dir.file("r.plist")));
        const std::string file = readAll(dir.file("r.plist"));
        // The 6 is the length of "<real>", so start is the first character of the number. The file
        // holds a single real, so the first match is the right one.
        const size_t start = file.find("<real>") + 6;
        const std::string text = file.substr(start, file.find("</real>") - start);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        VokPValue::Map back = readMap(dir.file("r.plist"));
        ASSERT_EQ(back.count("r"), 1u);
        ASSERT_EQ(back.at("r").getType(), VokPValue::kDouble);
        // Reals are read as doubles, and the double nearest to "3.1400001" is not the same number
        // as 3.14f widened to double. Narrowing to float first makes the exact comparison fair.
        // EXPECT_EQ is used rather than EXPECT_DOUBLE_EQ because the latter accepts small
        // differences.
        if (c.value.getType() == VokPValue::kFloat) {
            EXPECT_EQ(back.at("r").asFloat(), c.value.asFloat()) << text;
        } else {
            EXPECT_EQ(back.at("r").asDouble(), c.value.asDouble()) << text;
        }
    }
}

TEST_F(PlistLoader, WrittenFileHasTheDeclarationDoctypeAndIndentation) {
    // The none value sits under the last key to show that its key is written with no element after
    // it.
    VokPValue::Map map{{"a", VokPValue(1)}, {"b", VokPValue(true)}, {"z", VokPValue()}};
    ASSERT_TRUE(VokPValuePlistLoader::writeToFile(map, dir.file("out.plist")));
    EXPECT_EQ(readAll(dir.file("out.plist")), std::string(kHead) +
                                                  "<plist version=\"1.0\">\n"
                                                  "    <dict>\n"
                                                  "        <key>a</key>\n"
                                                  "        <integer>1</integer>\n"
                                                  "        <key>b</key>\n"
                                                  "        <true/>\n"
                                                  "        <key>z</key>\n"
                                                  "    </dict>\n"
                                                  "</plist>\n");
    // The parent folder is missing: the save reports failure and does not create it.
    EXPECT_FALSE(VokPValuePlistLoader::writeToFile(map, dir.file("no-such-folder/out.plist")));
}

// A save that fails part-way says so and leaves the old file byte for byte, with no
// temporary beside it.
TEST_F(PlistLoader, AFailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    VokPValue::Map large;  // some 20 KB of property list
    // The values alone come to 400 times 40, or 16000 characters, well over the 4096-byte limit
    // used below, so that save is bound to stop part-way.
    for (int i = 0; i < 400; ++i)
        large["key" + std::to_string(i)] = VokPValue(std::string(40, 'v'));
    struct sigaction ignore {};
    // Left at its default action, SIGXFSZ would end the whole test process at the first write past
    // the size limit.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    sigaction(SIGXFSZ, &ignore, &previousAction);  // a size limit fails the write instead
    struct Case {
        const char* label;
        int resource;
        rlim_t limit;
    };
    // The two limits strike at different stages: the first lets a file be opened and then fails
    // its writing, the second refuses any new descriptor. Descriptors that are already open go on
    // working under the second.
    const Case cases[] = {
        {"the disk fills part-way (file size limit)", RLIMIT_FSIZE, 4096},
        {"no file can be opened (no descriptor left)", RLIMIT_NOFILE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh folder per case, so that the listing below shows just what this case's saves
        // left behind.
        kirotest::TempDir folder{"kiro-plist"};
        const std::string path = folder.file("save.plist");
        // The old file has to be in place before the limit is lowered, as this save must succeed.
        ASSERT_TRUE(VokPValuePlistLoader::writeToFile({{"k", VokPValue(1)}}, path));
        const std::string old = readAll(path);
        EXPECT_FALSE(withLimit(c.resource, c.limit,
                               [&] { return VokPValuePlistLoader::writeToFile(large, path); }));
        // This comes after withLimit has restored the limit, since opening the file here needs a
        // descriptor too.
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"save.plist"});
    }
    // Puts back the action saved above, so later tests see the signal handled as before.
    sigaction(SIGXFSZ, &previousAction, nullptr);

    // A folder stands where the file would go: it stays, empty, and nothing is beside it.
    ASSERT_EQ(::mkdir(dir.file("taken.plist").c_str(), 0700), 0);
    EXPECT_FALSE(VokPValuePlistLoader::writeToFile(large, dir.file("taken.plist")));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"taken.plist"});
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.plist")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("taken.plist")));
}

// A save killed part-way left its temporary beside the file; the next save clears it
// (and nothing else) and replaces the file whole.
TEST_F(PlistLoader, ASaveClearsTheTemporaryOfAKilledSave) {
    const std::string path = dir.file("save.plist");
    ASSERT_TRUE(VokPValuePlistLoader::writeToFile({{"old", VokPValue("a long old value")}}, path));
    // Imitates an interrupted save: a dot, the target's file name, the marker ".kiro-save-" and a
    // six-character ending, with content that breaks off inside a tag.
    std::ofstream(dir.file(".save.plist.kiro-save-a1B2c3")) << "<?xml version=\"1.0\"?><plist><di";
    // This file and the next share the target's name as a prefix but lack the leading dot and the
    // marker, so a cleanup that matched on the prefix alone would delete them.
    std::ofstream(dir.file("save.plist.keep")) << "not a temporary";
    std::ofstream(dir.file("save.plist.backup")) << "the user's own copy";
    ASSERT_TRUE(VokPValuePlistLoader::writeToFile({{"new", VokPValue(2)}}, path));
    std::vector<std::string> left = dir.entries();
    // Sorting makes the comparison independent of the order in which the folder is listed.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"save.plist", "save.plist.backup", "save.plist.keep"}));
    // The new document is shorter than the old one, so comparing the full content would also
    // reveal an old tail left behind by writing over the file in place.
    EXPECT_EQ(readAll(path), std::string(kHead) +
                                 "<plist version=\"1.0\">\n"
                                 "    <dict>\n"
                                 "        <key>new</key>\n"
                                 "        <integer>2</integer>\n"
                                 "    </dict>\n"
                                 "</plist>\n");
}

TEST_F(PlistLoader, BadFilesGiveAnEmptyOrPartialResult) {
    // Every content is read twice, once as a dict and once as an array, with the number of
    // top-level entries expected from each. A root of the other kind gives an empty result.
    struct Case {
        const char* label;
        std::string content;
        size_t mapSize;     // read as a dict
        size_t vectorSize;  // read as an array
    };
    // Builds 100000 nested arrays around one string. The expected vector size is 1, because the
    // outermost array has a single child however much is dropped further down.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    deep += "<string>bottom</string>";
    for (int i = 0; i < 100000; ++i) deep += "</array>";
    // Nested members do not count: the array root gives 3 for its string, dict and array. What was
    // complete before a break is kept, so the cut-off file still yields "a", while the unfinished
    // "b" adds nothing. After the root dict is closed, "k2" is not stored even though the plist
    // element is still open.
    const Case cases[] = {
        {"array root",
         plistText("<array><string>a</string><dict><key>k</key><true/></dict>"
                   "<array><true/></array></array>"),
         0, 3},
        {"dict root",
         plistText("<dict><key>k</key><array><true/></array><key>d</key><dict>"
                   "<key>x</key><true/></dict></dict>"),
         2, 0},
        {"value before any container",
         plistText("<string>lost</string><true/><integer>1</integer>"), 0, 0},
        {"value after the root", plistText("<dict><key>k</key><true/></dict><key>k2</key><false/>"),
         1, 0},
        {"cut off", std::string(kHead) + "<plist><dict><key>a</key><integer>1</integer><key>b", 1,
         0},
        {"garbage", std::string("\x01\x02garbage<<", 11), 0, 0},
        {"empty", "", 0, 0},
        {"deeply nested", plistText(deep), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.file(std::string(c.label) + ".plist");
        std::ofstream(path, std::ios::binary) << c.content;
        EXPECT_EQ(readMap(path).size(), c.mapSize);
        EXPECT_EQ(readVector(path).size(), c.vectorSize);
    }
    // A missing file reads as an empty map, the same result as for an empty file.
    EXPECT_TRUE(readMap(dir.file("missing.plist")).empty());
}

TEST_F(PlistLoader, DeepNestingStopsBuildingBelowTheLimit) {
    // Each array holds the next array first and then a 1 of its own; two levels would read as
    // [[1], 1]. The input has to nest deeper than kMaxDepth for the limit to show.
    std::string deep;
    for (int i = 0; i < 2000; ++i) deep += "<array>";
    for (int i = 0; i < 2000; ++i) deep += "<integer>1</integer></array>";
    VokPValue::Vector vector = readVector(plistFile(deep));
    size_t depth = 0;
    // Follows the first element down from the root, counting arrays until an empty one is reached.
    // The pointer refers into vector, which therefore must stay unchanged during the walk.
    const VokPValue::Vector* level = &vector;
    while (!level->empty()) {
        ++depth;
        level = &level->front().asVokPValueVector();
    }
    EXPECT_EQ(depth, VokPValuePlistLoader::kMaxDepth);
    // The outermost 1 is the very last value in the document, so it lands here only if the
    // closings of the levels that were not built are matched up correctly.
    EXPECT_EQ(vector.back().asInt(), 1);  // the outermost array still gets its own value
}

// Event sequences that no well-formed file gives, fed to the handlers as the XML loader
// would: nothing is written through an unset or stale container.
TEST_F(PlistLoader, UnbalancedEventsAreHarmless) {
    // A script of handler calls. The first character of an event selects the handler, and the rest
    // is the element name or the text.
    struct Case {
        const char* label;
        std::vector<std::string> events;  // "<name", ">name", "'text"
        size_t mapSize;
    };
    // In the second case the dict is closed while its array is still open, yet "j" must still be
    // stored beside "k". In the third, the extra closing of the array must not close the dict, so
    // "b" joins "a", whereas "c" comes after the dict has ended and is left out.
    const Case cases[] = {
        {"closing a dict that is not open", {">dict", ">dict", "<key", "'k", ">key", ">true"}, 0},
        {"closing an array inside a dict",
         {"<dict", "<key", "'k", ">key", "<array", "<true", ">true", ">dict", ">array", "<key",
          "'j", ">key", "<true", ">true"},
         2},
        {"array closed twice",
         {"<dict", "<key", "'a", ">key", "<array", ">array", ">array", "<key", "'b", ">key",
          "<false", ">false", ">dict", "<key", "'c", ">key", "<true", ">true"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Created directly, not through the static readers, because the events must reach one
        // object that keeps its state between calls. The test owns it until the release at the end
        // of the loop.
        VokPValuePlistLoader* loader = new VokPValuePlistLoader();
        // The missing file supplies no events, so this call just prepares the loader to collect
        // into a dict.
        loader->initdictionaryWithContentsOfFile(dir.file("missing.plist"));  // kind: dict
        for (const std::string& e : c.events) {
            elementvalue value;
            value.name = e.substr(1);
            value.length = static_cast<int>(value.name.size());
            if (e[0] == '<') loader->startelement(nullptr, &value);
            if (e[0] == '>') loader->endelement(nullptr, &value);
            if (e[0] == '\'') loader->texthandler(nullptr, &value);
        }
        // Asking again for the missing file parses nothing and returns the map that the events
        // have built. The check relies on this call leaving earlier results in place.
        EXPECT_EQ(loader->initdictionaryWithContentsOfFile(dir.file("missing.plist")).size(),
                  c.mapSize);
        loader->release();
    }
}
