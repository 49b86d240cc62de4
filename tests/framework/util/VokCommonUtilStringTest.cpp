/*
 * Runs tables of inputs and expected answers through string helpers spread over three utility
 * classes: splitting, joining, replacing, paths, letter case, number and buffer conversion, URL
 * escaping, version padding and time stamps. Split, join and replaceAll exist in all three, so the
 * same rows go through each class and a difference between them shows at once. Several
 * out-parameters start as null or with stale text, to prove that the helper writes them. Arrays
 * and strings are left to the autorelease pool, which the fixture drains after each test, so no
 * pointer may be kept beyond it.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "framework/util/VokCommonUtil.h"
#include "framework/util/VokUtil.h"
#include "game/catalogue/KiroUtil.h"

namespace {

class StringFunctions : public ::testing::Test {
  protected:
    void TearDown() override { stage::AutoreleasePool::current().drain(); }
};

// Copies the texts out, so the result compares by value with a table row and stays valid after the
// pool is drained. The cast is unchecked: every entry must be a stage::String.
std::vector<std::string> texts(stage::Array* array) {
    std::vector<std::string> out;
    for (stage::Ref* entry : *array) out.push_back(static_cast<stage::String*>(entry)->getString());
    return out;
}

stage::Array* arrayOf(const std::vector<std::string>& parts) {
    stage::Array* array = stage::Array::create();
    for (const std::string& part : parts) array->addObject(stage::String::create(part));
    return array;
}

// The three classes that carry split, join and replaceAll give the same answers.
struct Carrier {
    const char* name;
    void (*split)(const std::string&, const std::string&, stage::Array**);
    void (*join)(stage::Array*, const std::string&, stage::String**);
    std::string (*replaceAll)(const std::string&, const std::string&, const std::string&);
};
const Carrier kCarriers[] = {
    {"VokCommonUtil", &VokCommonUtil::split, &VokCommonUtil::join, &VokCommonUtil::replaceAll},
    {"VokUtil", &VokUtil::split, &VokUtil::join, &VokUtil::replaceAll},
    {"KiroUtil", &KiroUtil::split, &KiroUtil::join, &KiroUtil::replaceAll},
};

// One row feeds two families that differ in leading empty pieces. For "XXa" split at "X" the
// pieces are "", "" and "a"; replace gives "a" because its join writes no separator while the text
// is still empty, whereas vec_replace gives "--a", one mark for each match.
struct SplitCase {
    std::string text, from, to;
    std::vector<std::string> pieces;
    std::string replaced;     // replace: join of the pieces, leading empties vanish
    std::string vecReplaced;  // vec_replace and replaceAll: every occurrence
};

// A text with n matches gives n + 1 pieces, so empty pieces at the start, middle and end are kept,
// and a text without a match, even an empty one, gives one piece. "aaaa" split at "aa" matches at
// 0 and 2, hence three empty pieces.
const SplitCase kSplitCases[] = {
    {"a,b,c", ",", "-", {"a", "b", "c"}, "a-b-c", "a-b-c"},
    {"a,,b", ",", "-", {"a", "", "b"}, "a--b", "a--b"},
    {"a,b,", ",", "-", {"a", "b", ""}, "a-b-", "a-b-"},
    {"Xab", "X", "-", {"", "ab"}, "ab", "-ab"},
    {"XXa", "X", "-", {"", "", "a"}, "a", "--a"},
    {"X", "X", "-", {"", ""}, "", "-"},
    {"", ",", "-", {""}, "", ""},
    {"abc", "x", "-", {"abc"}, "abc", "abc"},
    {"aaa", "aa", "b", {"", "a"}, "a", "ba"},  // non-overlapping, left to right
    {"aaaa", "aa", "b", {"", "", ""}, "", "bb"},
    {"a::b::", "::", "+", {"a", "b", ""}, "a+b+", "a+b+"},
    {"k=v&k2=v2", "&", "&amp;", {"k=v", "k2=v2"}, "k=v&amp;k2=v2", "k=v&amp;k2=v2"},
    {"\xe3\x81\x82\xe3\x80\x81\xe3\x81\x84",
     "\xe3\x80\x81",
     "/",
     {"\xe3\x81\x82", "\xe3\x81\x84"},
     "\xe3\x81\x82/\xe3\x81\x84",
     "\xe3\x81\x82/\xe3\x81\x84"},
    {"\xff,\xfe\x80", ",", ";", {"\xff", "\xfe\x80"}, "\xff;\xfe\x80", "\xff;\xfe\x80"},  // not
                                                                                          // UTF-8
    {"abc", "", "-", {"abc"}, "abc", "abc"},  // an empty delimiter splits nothing
    {"", "", "-", {""}, "", ""},
};

}  // namespace

TEST_F(StringFunctions, SplitAndReplaceFamiliesFollowTheirTable) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE("text '" + c.text + "' from '" + c.from + "'");
        // The old element must be gone afterwards: vec_split replaces the content of the vector
        // and does not append to it.
        std::vector<std::string> pieces{"stale"};
        VokCommonUtil::vec_split(c.text, c.from, &pieces);
        EXPECT_EQ(pieces, c.pieces);

        stage::String* replaced = nullptr;
        VokCommonUtil::replace(c.text, c.from, c.to, &replaced);
        // An object has to come back even when the result is empty, as for the text "X". A failure
        // here leaves the whole test, so later rows are not tried.
        ASSERT_NE(replaced, nullptr);
        EXPECT_EQ(replaced->getString(), c.replaced);

        std::string vecReplaced = "stale";
        VokCommonUtil::vec_replace(c.text, c.from, c.to, &vecReplaced);
        EXPECT_EQ(vecReplaced, c.vecReplaced);

        for (const Carrier& carrier : kCarriers) {
            SCOPED_TRACE(carrier.name);
            stage::Array* array = nullptr;
            carrier.split(c.text, c.from, &array);
            ASSERT_NE(array, nullptr);
            EXPECT_EQ(texts(array), c.pieces);
            EXPECT_EQ(carrier.replaceAll(c.text, c.from, c.to), c.vecReplaced);
        }
    }
}

TEST_F(StringFunctions, JoinDropsLeadingEmptyPartsAndStopsAtTheFirstOtherEntry) {
    // A separator is written only once the joined text is non-empty. So {"", "", "a"} loses both
    // leading parts and gives "a", while in {"a", "", "b"} the empty part comes after "a" and
    // still gets its separator, giving "a--b".
    struct Case {
        std::vector<std::string> parts;
        const char* separator;
        const char* joined;
    } cases[] = {
        {{"x", "", "y"}, "/", "x//y"},    {{"", "x"}, "/", "x"},
        {{"", "", "a"}, "-", "a"},        {{"a", "", "b"}, "-", "a--b"},
        {{"a", "b", ""}, ", ", "a, b, "}, {{}, "-", ""},
        {{"only"}, "-", "only"},
    };
    for (const Case& c : cases) {
        for (const Carrier& carrier : kCarriers) {
            SCOPED_TRACE(std::string(carrier.name) + " -> " + c.joined);
            stage::String* joined = nullptr;
            carrier.join(arrayOf(c.parts), c.separator, &joined);
            ASSERT_NE(joined, nullptr);
            EXPECT_EQ(joined->getString(), c.joined);
        }
    }

    stage::String* joined = nullptr;
    VokCommonUtil::join(nullptr, "-", &joined);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->getString(), "");

    // A part that is not a string ends the join like a null entry.
    stage::Array* mixed = arrayOf({"a", "b"});
    // The array now holds "a", an Array and "b". The join has to stop at index 1, so "b" is not
    // reached although it is a string.
    mixed->insertObject(stage::Array::create(), 1);
    VokCommonUtil::join(mixed, "-", &joined);
    EXPECT_EQ(joined->getString(), "a");
}

TEST_F(StringFunctions, VecJoinPutsTheSeparatorBetweenEveryPart) {
    struct Case {
        std::vector<std::string> parts;
        const char* joined;
    } cases[] = {
        {{"", "", "a"}, "--a"},
        {{"a", "", "b"}, "a--b"},
        {{""}, ""},
        {{"", ""}, "-"},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        VokCommonUtil::vec_join(&c.parts, "-", &out);
        EXPECT_EQ(out, c.joined);
    }
    // With no parts, vec_join leaves the output untouched, so a caller that reuses a string keeps
    // its old text; join gives "" in the same situation.
    std::vector<std::string> none;
    std::string out = "kept";
    VokCommonUtil::vec_join(&none, "-", &out);
    EXPECT_EQ(out, "kept");
}

TEST_F(StringFunctions, PathPieces) {
    // At most one trailing slash is removed, and a path that is just "/" stays whole. The
    // extension is whatever follows the last dot of the entire path, even a dot in a folder name,
    // and a path without a dot comes back unchanged.
    struct Case {
        const char* path;
        const char* withoutSlash;
        const char* ext;
    } cases[] = {
        {"dir//", "dir/", "dir//"},
        {"dir/", "dir", "dir/"},
        {"/", "/", "/"},
        {"", "", ""},
        {"a", "a", "a"},
        {"photo.JPG", "photo.JPG", "JPG"},
        {"backup.tar.gz", "backup.tar.gz", "gz"},
        {"name.", "name.", ""},
        {".bashrc", ".bashrc", "bashrc"},
        {"/data/img.d/file", "/data/img.d/file", "d/file"},  // the last piece, slashes and all
        {"/a/b.png/", "/a/b.png", "png/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(VokCommonUtil::removeLastSlashByPathString(c.path), c.withoutSlash);
        EXPECT_EQ(VokUtil::removeLastSlashByPathString(c.path), c.withoutSlash);
        EXPECT_EQ(KiroUtil::removeLastSlashByPathString(c.path), c.withoutSlash);
        EXPECT_EQ(VokCommonUtil::getFileExt(c.path), c.ext);
    }
}

TEST_F(StringFunctions, CaseMapsOnlyAsciiLetters) {
    struct Case {
        std::string text, lower, upper;
    } cases[] = {
        {"", "", ""},
        {"AbC-1_z", "abc-1_z", "ABC-1_Z"},
        {"\xc3\x89t\xc3\xa9", "\xc3\x89t\xc3\xa9", "\xc3\x89T\xc3\xa9"},  // UTF-8 bytes kept
        {std::string("A\0b", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
        {"\xff@[`{", "\xff@[`{", "\xff@[`{"},  // neighbours of the letter ranges
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VokCommonUtil::str2lower(c.text), c.lower);
        EXPECT_EQ(VokCommonUtil::str2upper(c.text), c.upper);
    }
}

TEST_F(StringFunctions, Conversions) {
    struct IntCase {
        int value;
        const char* text;
    } ints[] = {{0, "0"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    // INT_MIN is in the table because its positive counterpart does not fit an int, so a
    // conversion that negates first would overflow.
    for (const IntCase& c : ints) {
        EXPECT_EQ(VokCommonUtil::int2string(c.value), c.text);
        EXPECT_EQ(VokUtil::int2string(c.value), c.text);
        EXPECT_EQ(KiroUtil::int2string(c.value), c.text);
    }
    struct FloatCase {
        float value;
        const char* text;
    } floats[] = {{1.5f, "1.500000"}, {-0.25f, "-0.250000"}, {0, "0.000000"}, {1e-7f, "0.000000"}};
    for (const FloatCase& c : floats) {
        EXPECT_EQ(VokCommonUtil::float2string(c.value), c.text);
        EXPECT_EQ(KiroUtil::float2string(c.value), c.text);
    }
    // 1e30 has 31 digits before the point: longer than any small buffer guess.
    EXPECT_EQ(VokUtil::float2string(1e30f).substr(0, 7), "1000000");
    // 31 digits, the point and six decimals make 38 characters. The text is compared only in its
    // first seven digits because the float nearest to 1e30 differs from it further right.
    EXPECT_EQ(VokUtil::float2string(1e30f).size(), 31u + 7u);

    const unsigned char bytes[] = {'o', 'k', 0};
    EXPECT_EQ(VokCommonUtil::const_u_char2string(bytes), "ok");
    EXPECT_EQ(VokUtil::const_u_char2string(nullptr), "");
    char text[] = "chars";
    EXPECT_EQ(KiroUtil::char2string(text), "chars");
    EXPECT_EQ(VokCommonUtil::char2string(nullptr), "");

    for (const std::string& s : {std::string(), std::string("abc"), std::string("\xe3\x81\x82")}) {
        // The copy belongs to the caller, who gives it back with free, not delete. The buffer
        // needs size() + 1 bytes, since the terminator sits at index size(), which is 0 for the
        // empty text.
        char* copy = VokUtil::string2char(s);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy), s);
        EXPECT_EQ(copy[s.size()], '\0');
        std::free(copy);
    }

    stage::String* object = VokCommonUtil::ccsttingWithCstring("text");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getString(), "text");
}

// Bytes other than letters, digits and "-._~" become "%" and two hex digits: "=" is 0x3D and so
// "%3D". A space becomes "%20", not "+".
TEST_F(StringFunctions, UrlEncodingKeepsOnlyUnreservedBytes) {
    struct Case {
        std::string text, encoded;
    } cases[] = {
        {"a b&c=d/e~f", "a%20b%26c%3Dd%2Fe~f"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"+?#%", "%2B%3F%23%25"},
        {"\xc3\xa9", "%C3%A9"},  // UTF-8 byte by byte, upper-case digits
        {"\xff\x80", "%FF%80"},  // not UTF-8: bytes all the same
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VokCommonUtil::urlencode(c.text), c.encoded) << c.encoded;
    }
}

// A "%" is decoded only with two hex digits after it, in either letter case; otherwise it is
// copied as it stands. A "+" also stays a plus, which matches the encoder's "%20" for a space.
TEST_F(StringFunctions, UrlDecodingTurnsOnlyCompleteEscapes) {
    struct Case {
        std::string text, decoded;
    } cases[] = {
        {"a%2fb+c", "a/b+c"},
        {"%41%4a%4A", "AJJ"},
        {"%4", "%4"},
        {"100%", "100%"},
        {"%zz%g1", "%zz%g1"},
        {"%C3%A9", "\xc3\xa9"},
        {"%FF", "\xff"},
        {"a%00b", "a"},  // a decoded NUL ends the text
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VokCommonUtil::urldecode(c.text), c.decoded) << c.text;
    }

    std::string every;
    // Starts at 1 because a zero byte would come back as a decoded NUL and cut the text short.
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    EXPECT_EQ(VokCommonUtil::urldecode(VokCommonUtil::urlencode(every)), every);
}

TEST_F(StringFunctions, SuppressVersionZeroPadsTwoAndThreeParts) {
    // Padding applies only to two or three parts; one or four come back as given. Three digits is
    // a minimum width, so "1.2" becomes "001.002.000" with the third part filled in, while 1234
    // keeps all four digits.
    struct Case {
        const char* version;
        const char* padded;
    } cases[] = {
        {"1.2", "001.002.000"},
        {"1.10.3", "001.010.003"},
        {"10.0.25", "010.000.025"},
        {"2", "2"},
        {"1.2.3.4", "1.2.3.4"},
        {"", ""},
        {"1.", "001.000.000"},
        {"1.x", "001.000.000"},     // no digits reads as 0
        {"1.2b.3", "001.002.003"},  // leading digits only
        {"1234.5", "1234.005.000"},
        {"99999999999.1", "2147483647.001.000"},  // too large for an int: clamped
    };
    for (const Case& c : cases) EXPECT_EQ(VokUtil::suppressVersionZero(c.version), c.padded);
}

TEST_F(StringFunctions, TimeStampIsTheLocalTime) {
    const char* old = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv; after that, old
    // only tells whether TZ was set at all.
    std::string saved = old ? old : "";
    struct Case {
        const char* zone;
        std::time_t when;
        const char* stamp;
    } cases[] = {
        // 2014-02-03 00:05:00 UTC
        {"Asia/Tokyo", 1391385900, "20140203090500"},
        {"UTC0", 1391385900, "20140203000500"},
        {"America/New_York", 1391385900, "20140202190500"},  // the day before
        {"UTC0", 0, "19700101000000"},
    };
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        EXPECT_EQ(VokCommonUtil::getTimeYmdHis(c.when), c.stamp) << c.zone;
    }

    setenv("TZ", "UTC0", 1);
    std::time_t before = std::time(nullptr);
    std::string now = VokCommonUtil::getTimeYmdHis();
    std::time_t after = std::time(nullptr);
    // The second can change between the calls, so the stamp may match the clock read just before
    // or just after.
    EXPECT_TRUE(now == VokCommonUtil::getTimeYmdHis(before) ||
                now == VokCommonUtil::getTimeYmdHis(after))
        << now;
    // Seconds, not milliseconds. Compared with the same clock and a wide margin: this
    // machine's clock may be stepped while the test runs, and time() reads a coarser one.
    struct timeval reference;
    ::gettimeofday(&reference, nullptr);
    double seconds = VokCommonUtil::getUnixtimeMillis();
    EXPECT_NEAR(seconds, static_cast<double>(reference.tv_sec), 60.0);

    // TZ is shared by the whole process, so leaving it changed would shift local times in later
    // tests. A variable that was unset is removed rather than left empty, and tzset makes the C
    // library take up the restored value.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
