#include "engine/storage/FloatText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// libc++ (emscripten's) has no floating-point to_chars/from_chars; libstdc++ 11+ has both.
#if defined(_LIBCPP_VERSION)
#define KIRO_FLOAT_CHARCONV 0
#else
#define KIRO_FLOAT_CHARCONV 1
#endif

namespace stage {
namespace floatText {

namespace fallback {

namespace {

template <typename T>
bool readsBack(const char* text, T value);
template <>
bool readsBack<float>(const char* text, float value) {
    return std::strtof(text, nullptr) == value;
}
template <>
bool readsBack<double>(const char* text, double value) {
    return std::strtod(text, nullptr) == value;
}

// The shortest round trip, laid out as to_chars lays it out: of the fixed and the scientific
// form of the same digits, the shorter one, fixed on a tie.
template <typename T>
std::string shortest(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    // The fewest significant digits that read back as the value. snprintf rounds correctly,
    // so its p digits are the p-digit decimal nearest the value: the same digits to_chars
    // picks.
    char sci[64];
    const int most = std::is_same<T, float>::value ? 9 : 17;
    for (int p = 1; p <= most; ++p) {
        std::snprintf(sci, sizeof sci, "%.*e", p - 1, static_cast<double>(value));
        if (readsBack(sci, value)) break;
    }
    // sci is [-]d[.ddd]e(+|-)xx
    std::string text(sci);
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const size_t e = text.find('e');
    std::string digits = text.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    const int exponent = std::atoi(text.c_str() + e + 1);

    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;

    std::string fixed;
    const int n = static_cast<int>(digits.size());
    if (exponent >= 0) {
        if (n <= exponent + 1) {
            // Digits in place of the padding zeros keep the length, and of texts of one
            // length to_chars takes the one nearest the value: the exact whole number.
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
            fixed = whole;
        } else {
            fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        }
    } else {
        fixed = "0." + std::string(-exponent - 1, '0') + digits;
    }
    const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
    return negative ? "-" + best : best;
}

// What from_chars takes: an optional '-', then digits with an optional point and exponent,
// or inf, infinity, nan, nan(chars); never space, '+' or 0x, which strtod would take too.
bool looksDecimal(const std::string& text) {
    size_t i = text[0] == '-' ? 1 : 0;
    if (i >= text.size()) return false;
    const char c = text[i];
    if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return false;
    return (c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

template <typename T>
bool readWhole(const std::string& text, T& value, T (*read)(const char*, char**)) {
    if (text.empty() || !looksDecimal(text)) return false;
    char* end = nullptr;
    errno = 0;
    T result = read(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    // Overflow, and underflow that lost the value, are out of range for from_chars too.
    if (errno == ERANGE && (std::isinf(result) || result == 0)) return false;
    value = result;
    return true;
}

}  // namespace

std::string format(float value) {
    return shortest(value);
}
std::string format(double value) {
    return shortest(value);
}
bool parse(const std::string& text, float& value) {
    return readWhole<float>(text, value, std::strtof);
}
bool parse(const std::string& text, double& value) {
    return readWhole<double>(text, value, std::strtod);
}

}  // namespace fallback

#if KIRO_FLOAT_CHARCONV
namespace {
template <typename T>
std::string formatStd(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
template <typename T>
bool parseStd(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    T result;
    auto read = std::from_chars(text.data(), end, result);
    if (read.ec != std::errc() || read.ptr != end || text.empty()) return false;
    value = result;
    return true;
}
}  // namespace
std::string format(float value) {
    return formatStd(value);
}
std::string format(double value) {
    return formatStd(value);
}
bool parse(const std::string& text, float& value) {
    return parseStd(text, value);
}
bool parse(const std::string& text, double& value) {
    return parseStd(text, value);
}
#else
std::string format(float value) {
    return fallback::format(value);
}
std::string format(double value) {
    return fallback::format(value);
}
bool parse(const std::string& text, float& value) {
    return fallback::parse(text, value);
}
bool parse(const std::string& text, double& value) {
    return fallback::parse(text, value);
}
#endif

}  // namespace floatText
}  // namespace stage
