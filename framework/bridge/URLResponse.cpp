/*
 * Splits the colon-separated result of a bridge request and fills a URLResponse from it, clamping
 * numbers that do not fit their fields.
 */
#include "framework/bridge/URLResponse.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace VokLib {
namespace {

// Empty pieces are kept, so n colons always give n + 1 pieces: "0:-1::3:-1" gives five, the third
// one empty.
std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type colon = text.find(':', start);
        if (colon == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
}

// strtoll saturates where atoi would be undefined.
long long wholeNumber(const std::string& text) {
    errno = 0;
    return std::strtoll(text.c_str(), nullptr, 10);
}

int intPiece(const std::string& text) {
    const long long value = wholeNumber(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The limits matter where long has 32 bits; where it is as wide as long long, neither test can be
// true.
long longPiece(const std::string& text) {
    const long long value = wholeNumber(text);
    if (value > LONG_MAX) return LONG_MAX;
    if (value < LONG_MIN) return LONG_MIN;
    return static_cast<long>(value);
}

}  // namespace

URLResponse URLResponse::fromBridgeResult(const std::string& result, const std::string& bodyFile) {
    URLResponse response;
    const std::vector<std::string> p = pieces(result);
    // Returns the defaults, isError true and code -1. Since the count must be exactly five, a
    // colon inside the content type also leads here.
    if (p.size() != 5 || (p[0] != "1" && p[0] != "0")) return response;
    response.isError = p[0] != "1";
    response.code = intPiece(p[1]);
    response.info = p[2];
    response.subCode = intPiece(p[3]);
    response.length = longPiece(p[4]);
    if (!response.isError) response.filePath = bodyFile;
    return response;
}

}  // namespace VokLib
