#pragma once

#include <cstddef>
#include <string_view>

// The engine's one reading of UTF-8, for everything that checks or converts text. Pure
// functions: any thread.
namespace stage {

// One decoded character: its code point and the bytes it took, or a length of 0 when the
// bytes were not well-formed UTF-8.
struct Utf8Sequence {
    char32_t codePoint;
    size_t length;
};

// Decodes the character that starts at text[at] (at < text.size()). Malformed: a stray
// continuation byte, a lead byte of no sequence (0xC0, 0xC1, 0xF5 to 0xFF), a sequence
// cut short, an over-long form, a UTF-16 surrogate (U+D800 to U+DFFF) or a value above
// U+10FFFF. Every byte below 0x80 is a character of its own, 0x00 and 0x7F included.
Utf8Sequence decodeUtf8At(std::string_view text, size_t at);

// Whether the whole text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// Whether the text can stand in an XML 1.0 document, as character data or, escaped, as an
// attribute value: well-formed UTF-8 of characters XML 1.0 allows. It allows neither the
// control characters below U+0020 other than tab, line feed and carriage return, nor
// U+FFFE and U+FFFF, not even as character references; U+007F and the rest it allows.
bool isXmlText(std::string_view text);

}  // namespace stage
