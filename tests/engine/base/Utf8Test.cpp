#include <gtest/gtest.h>

#include <string>

#include "engine/base/Utf8.h"

namespace stage {
namespace {

std::string hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
        out += ' ';
    }
    return out;
}

// The edge bytes of UTF-8 and of XML 1.0's characters, one row each.
struct Case {
    std::string bytes;
    bool utf8;  // well-formed UTF-8
    bool xml;   // text an XML 1.0 document can carry
};

const Case kCases[] = {
    {"", true, true},
    {std::string("\0", 1), true, false},
    {"\x01", true, false},
    {"\x08", true, false},
    {"\t", true, true},
    {"\n", true, true},
    {"\x0b", true, false},
    {"\r", true, true},
    {"\x1f", true, false},
    {" ", true, true},
    {"~", true, true},
    {"\x7f", true, true},    // DEL: an ASCII character, and XML 1.0 allows it
    {"\x80", false, false},  // a continuation byte alone
    {"\xbf", false, false},
    {"\xc0\x80", false, false},              // over-long U+0000
    {"\xc1\xbf", false, false},              // over-long U+007F
    {"\xc2\x80", true, true},                // U+0080, the first two-byte character
    {"\xc2\x9f", true, true},                // U+009F, a C1 control XML 1.0 allows
    {"\xdf\xbf", true, true},                // U+07FF
    {"\xe0\x80\x80", false, false},          // over-long U+0000
    {"\xe0\x9f\xbf", false, false},          // over-long U+07FF
    {"\xe0\xa0\x80", true, true},            // U+0800
    {"\xed\x9f\xbf", true, true},            // U+D7FF
    {"\xed\xa0\x80", false, false},          // U+D800, a surrogate
    {"\xed\xbf\xbf", false, false},          // U+DFFF
    {"\xee\x80\x80", true, true},            // U+E000
    {"\xef\xbf\xbd", true, true},            // U+FFFD
    {"\xef\xbf\xbe", true, false},           // U+FFFE: UTF-8, but no XML character
    {"\xef\xbf\xbf", true, false},           // U+FFFF
    {"\xf0\x8f\xbf\xbf", false, false},      // over-long U+FFFF
    {"\xf0\x90\x80\x80", true, true},        // U+10000
    {"\xf4\x8f\xbf\xbf", true, true},        // U+10FFFF, the last
    {"\xf4\x90\x80\x80", false, false},      // U+110000
    {"\xf5\x80\x80\x80", false, false},      // a lead byte of no sequence
    {"\xf8\x88\x80\x80\x80", false, false},  // the old five-byte form
    {"\xfe", false, false},
    {"\xff", false, false},
    {"\xc3", false, false},  // cut short
    {"\xe2\x82", false, false},
    {"\xf0\x9f\x98", false, false},
    {"\xe2\x28\xa1", false, false},     // a continuation byte missing
    {"\xc3\xa9t\xc3\xa9", true, true},  // "été"
    {"ok\x01", true, false},            // the last character decides
    {"ok\xc3", false, false},
};

TEST(Utf8, EdgeBytesAreUtf8AndXmlTextAsTheTablesSay) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(isValidUtf8(c.bytes), c.utf8);
        EXPECT_EQ(isXmlText(c.bytes), c.xml);
    }
}

TEST(Utf8, DecodingGivesTheCodePointAndItsLength) {
    const struct {
        std::string bytes;
        char32_t codePoint;
        size_t length;
    } cases[] = {
        {"A", U'A', 1},
        {"\x7f", 0x7F, 1},
        {"\xc3\xa9x", 0xE9, 2},
        {"\xe2\x82\xac", 0x20AC, 3},
        {"\xf0\x9f\x8e\xa8", 0x1F3A8, 4},
        {"\xe2\x82", 0, 0},
        {"\x80", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        const Utf8Sequence decoded = decodeUtf8At(c.bytes, 0);
        EXPECT_EQ(decoded.length, c.length);
        if (c.length > 0) {
            EXPECT_EQ(decoded.codePoint, c.codePoint);
        }
    }
    // From the middle of a text: the sequence there, not the text's first.
    EXPECT_EQ(decodeUtf8At("a\xe2\x82\xac", 1).codePoint, char32_t(0x20AC));
}

}  // namespace
}  // namespace stage
