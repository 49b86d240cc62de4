// VokCommonUtil::urlencode of 1 MB of mixed text (ASCII words, marks, spaces, Japanese
// in UTF-8), through libcurl with a handle per call, against a plain loop over the bytes
// with a table in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/CpuPinning.h"
#include "framework/util/VokCommonUtil.h"

namespace {

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Appends pieces until size is reached and then cuts the text to exactly size bytes. The longest
// piece has 15 bytes, so the overshoot is at most 14 and the spare 32 in reserve avoids a
// reallocation.
std::string mixedText(size_t size) {
    const char* pieces[] = {
        "hello",     " ",
        "world",     "&",
        "key=value", "/path/to",
        "~tilde",    "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf",
        "-_.",       "100%",
        "a+b",       "\n"};
    std::string text;
    text.reserve(size + 32);
    for (unsigned i = 0; text.size() < size; ++i) text += pieces[(i * 7 + i / 5) % 12];
    text.resize(size);
    return text;
}

// The peer: keeps A-Z a-z 0-9 - . _ ~, writes every other byte as %XX.
std::string plainEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    bool keep[256] = {};
    // In ASCII a small letter is its capital plus 32: 'A' is 65, 'a' is 97.
    for (int c = 'A'; c <= 'Z'; ++c) keep[c] = keep[c + 32] = true;
    for (int c = '0'; c <= '9'; ++c) keep[c] = true;
    keep['-'] = keep['.'] = keep['_'] = keep['~'] = true;
    std::string out;
    // Worst case, each byte becoming three, so no growth of the string falls into the timing.
    out.reserve(text.size() * 3);
    // unsigned char keeps bytes from 0x80 up from becoming negative indices; 0xE3 splits into 14
    // and 3 and comes out as %E3.
    for (unsigned char c : text) {
        if (keep[c]) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Sorts its own copy; an even count gives the upper middle value, index 15 of 30. v must not be
// empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

// After a successful pin, exit status 0 says the two encoders agreed on every turn, warm-up
// included; the speed ratio is only printed.
int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    // urlencode_bench [runs]
    int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    if (runs <= 0) runs = 30;
    const std::string text = mixedText(1 << 20);
    std::vector<double> ours, peer;
    size_t lengths = 0;
    bool same = true;
    for (int i = 0; i < runs + 3; ++i) {
        double a = wallMs();
        std::string encoded = VokCommonUtil::urlencode(text);
        double b = wallMs();
        std::string plain = plainEncode(text);
        double c = wallMs();
        same = same && encoded == plain;
        // Two outputs on each of runs + 3 turns, so the report divides by 2 * (runs + 3): 66 for
        // 30 runs.
        lengths += encoded.size() + plain.size();
        if (i >= 3) {
            ours.push_back(b - a);
            peer.push_back(c - b);
        }
    }
    double o = median(ours), p = median(peer);
    std::printf("urlencode of %zu bytes, %d runs (outputs %s, %zu bytes each)\n", text.size(), runs,
                same ? "identical" : "DIFFER", lengths / (2 * (runs + 3)));
    std::printf("VokCommonUtil::urlencode (libcurl): median %.3f ms\n", o);
    std::printf("plain loop over the bytes:          median %.3f ms\n", p);
    std::printf("ratio libcurl / plain loop (medians): %.2f\n", o / p);
    return same ? 0 : 1;
}
