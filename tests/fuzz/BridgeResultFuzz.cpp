// The Java bridge's HTTP result string "flag:code:info:subCode:length": any text reads
// without crashing. Five pieces with the flag 1 or 0 give the flag and the numbers as C's
// atoi reads them, clamped to their type (checked against a reader of our own here), the
// info as it is, and the body file only on success; anything else is an error with no
// values. Writing the values out again and reading them gives the same response.
#include <cctype>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "framework/bridge/URLResponse.h"

using kirotest::require;
using VokLib::URLResponse;

namespace {

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == ':')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Leading white space, a sign, digits; saturating at the bounds.
long long atoiClamped(const std::string& text, long long low, long long high) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (negative ? value < (low + digit) / 10 : value > (high - digit) / 10)
            return negative ? low : high;
        value = value * 10 + (negative ? -digit : digit);
    }
    return value;
}

bool same(const URLResponse& a, const URLResponse& b) {
    return a.isError == b.isError && a.detail == b.detail && a.code == b.code &&
           a.length == b.length && a.info == b.info && a.subCode == b.subCode &&
           a.filePath == b.filePath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string result(reinterpret_cast<const char*>(data), size);
    const std::string body = "/scratch/body.tmp";
    const URLResponse response = URLResponse::fromBridgeResult(result, body);
    const std::vector<std::string> p = split(result);
    require(response.detail.empty(), "no detail through the bridge");
    if (p.size() != 5 || (p[0] != "1" && p[0] != "0")) {
        require(same(response, URLResponse()), "a malformed result is an error without values");
        return 0;
    }
    require(response.isError == (p[0] == "0"), "the flag");
    require(response.code == atoiClamped(p[1], INT_MIN, INT_MAX), "the code");
    require(response.info == p[2], "the info as it is");
    require(response.subCode == atoiClamped(p[3], INT_MIN, INT_MAX), "the sub-code");
    require(response.length == atoiClamped(p[4], LONG_MIN, LONG_MAX), "the length");
    require(response.filePath == (response.isError ? "" : body), "the body file on success");

    const std::string again = std::string(response.isError ? "0" : "1") + ":" +
                              std::to_string(response.code) + ":" + response.info + ":" +
                              std::to_string(response.subCode) + ":" +
                              std::to_string(response.length);
    require(same(URLResponse::fromBridgeResult(again, body), response), "written and read again");
    return 0;
}
