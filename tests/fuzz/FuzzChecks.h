#pragma once

// Small checks shared by the fuzz targets: a broken property aborts, so that libFuzzer
// keeps the input as a crash like any other fault.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kirotest {

// Aborts with the message when the condition does not hold.
inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF).
inline bool isUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        int extra = 0;
        unsigned long codePoint = c;
        if (c >= 0x80) {
            if ((c & 0xe0) == 0xc0) {
                extra = 1;
                codePoint = c & 0x1f;
            } else if ((c & 0xf0) == 0xe0) {
                extra = 2;
                codePoint = c & 0x0f;
            } else if ((c & 0xf8) == 0xf0) {
                extra = 3;
                codePoint = c & 0x07;
            } else {
                return false;
            }
        }
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3f);
        }
        static const unsigned long kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < kMinimum[extra] || codePoint > 0x10ffff) return false;
        if (codePoint >= 0xd800 && codePoint <= 0xdfff) return false;
        p += extra + 1;
    }
    return true;
}

}  // namespace kirotest
