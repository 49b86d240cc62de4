/*
 * Decodes one UTF-8 character at a time and builds both whole-text checks on that step.
 * everyCharacter moves on by the decoded length, so a failed decode, whose length is 0, has to end
 * the walk or it would never advance. Empty text passes both checks.
 */
#include "engine/base/Utf8.h"

namespace stage {

Utf8Sequence decodeUtf8At(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    size_t extra;
    char32_t codePoint;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        codePoint = lead & 0x07;
    } else {
        return {0, 0};  // a continuation byte, or a lead byte of no sequence
    }
    // Subtracting cannot wrap, because at is below text.size(), and past this test text[at + k]
    // stays inside the text.
    if (text.size() - at <= extra) return {0, 0};
    for (size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // The bytes E0 80 80 get this far but give 0, below the 0x800 that extra = 2 requires; ED A0
    // 80 gives 0xD800, a surrogate.
    if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return {0, 0};
    return {codePoint, extra + 1};
}

namespace {

// Whether every character of the text is well-formed and passes `allowed`.
template <typename Allowed>
bool everyCharacter(std::string_view text, Allowed allowed) {
    for (size_t at = 0; at < text.size();) {
        const Utf8Sequence c = decodeUtf8At(text, at);
        if (c.length == 0 || !allowed(c.codePoint)) return false;
        at += c.length;
    }
    return true;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    return everyCharacter(text, [](char32_t) { return true; });
}

bool isXmlText(std::string_view text) {
    return everyCharacter(text, [](char32_t c) {
        if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
        return c != 0xFFFE && c != 0xFFFF;
    });
}

}  // namespace stage
