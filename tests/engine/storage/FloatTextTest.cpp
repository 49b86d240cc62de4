// The settings' floating-point text: the fallback for libraries without floating-point
// to_chars/from_chars (the browser's) must write the same text and read the same values as
// the standard library does here.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/storage/FloatText.h"

namespace {

using stage::floatText::fallback::format;
using stage::floatText::fallback::parse;

// Without a precision, to_chars writes the shortest text that reads back as the same value, so 64
// characters are plenty. It adds no terminating null, hence the string is built up to result.ptr.
template <typename T>
std::string standardText(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// from_chars succeeds on a leading number and stops at the first character it cannot use, so the
// whole text counts only if it stopped at the end: "12a" reads as 12 but is refused here. Values
// out of range, such as "1e400", come back as an error.
template <typename T>
bool standardParse(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// Copies the bytes, since reading an integer through a floating-point pointer is undefined
// behaviour. A float takes the low 32 bits of the pattern; any other T must be 8 bytes wide.
template <typename T>
T fromBits(uint64_t bits) {
    T value;
    if constexpr (sizeof(T) == 4) {
        auto narrow = static_cast<uint32_t>(bits);
        std::memcpy(&value, &narrow, 4);
    } else {
        std::memcpy(&value, &bits, 8);
    }
    return value;
}

template <typename T>
void expectSameTextAndRoundTrip(T value) {
    const std::string text = format(value);
    EXPECT_EQ(text, standardText(value)) << "value " << standardText(value);
    T back = 0;
    ASSERT_TRUE(parse(text, back)) << text;
    // A NaN is unequal to itself and its text need not carry all its bits, so it is enough that it
    // reads back as some NaN.
    if (std::isnan(value)) {
        EXPECT_TRUE(std::isnan(back)) << text;
    } else {
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal, so a lost sign is
        // noticed.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
}

// Powers of ten on both sides of the switch between plain and exponent notation, where to_chars
// takes the shorter text: 100 stays "100", while 1e-4 becomes "1e-04" because "0.0001" is longer.
// The rest covers signed zero, values that need many digits, the smallest subnormal, the limits
// and the infinities.
const double kDoubles[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.1,
                           0.5,
                           1.5,
                           100.0,
                           1e15,
                           1e16,
                           1e17,
                           1e20,
                           1e21,
                           1e22,
                           1e-4,
                           1e-5,
                           1e-7,
                           123.456,
                           3.14159,
                           2.0 / 3,
                           1e308,
                           1e-300,
                           5e-324,
                           0.3,
                           12345678.9,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};

// Floats need their own list, because the shortest text depends on the precision: 0.1f is "0.1" as
// a float but takes many more digits as a double. 16777216 is 2 to the 24th, beyond which not
// every whole number fits a float, and 1e-45f is the smallest subnormal.
const float kFloats[] = {0.0f,
                         -0.0f,
                         1.0f,
                         0.1f,
                         0.25f,
                         1.5f,
                         100.0f,
                         1e7f,
                         1e8f,
                         1e10f,
                         1e-4f,
                         1e-5f,
                         3.14159f,
                         2.0f / 3,
                         16777216.0f,
                         1e38f,
                         1e-38f,
                         1e-45f,
                         0.3f,
                         -7.75f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity()};

TEST(FloatText, FallbackWritesWhatToCharsWrites) {
    for (double d : kDoubles) expectSameTextAndRoundTrip(d);
    for (float f : kFloats) expectSameTextAndRoundTrip(f);
}

TEST(FloatText, FallbackMatchesToCharsOnRandomBitPatterns) {
    std::mt19937_64 bits(20270104);  // fixed seed: the same values every run
    // Random bits spread the values over all exponents, where evenly drawn numbers would crowd
    // near the top of their range. Each draw serves as a double and, through its low half, as a
    // float.
    for (int i = 0; i < 20000; ++i) {
        const uint64_t b = bits();
        const auto d = fromBits<double>(b);
        const auto f = fromBits<float>(b);
        // NaNs are left out because their text may vary with sign and payload.
        if (!std::isnan(d)) expectSameTextAndRoundTrip(d);
        if (!std::isnan(f)) expectSameTextAndRoundTrip(f);
    }
}

// The standard library decides what is right for each text, so the list holds no expected results.
// It includes forms that are easily taken by mistake: from_chars allows no leading plus sign or
// space, and "0x10" is refused because reading stops after the 0.
TEST(FloatText, FallbackAcceptsAndRefusesWhatFromCharsDoes) {
    const char* const texts[] = {
        "0",   "-0",       "1",   "-1.5", "1e3",      "1E3",   "1e+3",   "1e-3",   ".5",
        "5.",  "0.000001", "inf", "-inf", "infinity", "INF",   "nan",    "3.25e2", "",
        "-",   ".",        "e5",  "1e",   "1e+",      " 1",    "1 ",     "0x1p3",  "0x10",
        "1,5", "--1",      "+1",  "abc",  "1.2.3",    "1e400", "-1e400", "1e-400", "12a"};
    for (const char* text : texts) {
        double expected = 0, actual = 0;
        const bool standardTakes = standardParse(text, expected);
        EXPECT_EQ(parse(text, actual), standardTakes) << '"' << text << '"';
        // The value matters only when the text was accepted, and a NaN would fail any comparison
        // with itself.
        if (standardTakes && !std::isnan(expected)) {
            EXPECT_EQ(actual, expected) << text;
        }
        // Parsed afresh as a float, since narrowing the double would round twice and has a
        // different range.
        float expectedF = 0, actualF = 0;
        const bool standardTakesF = standardParse(text, expectedF);
        EXPECT_EQ(parse(text, actualF), standardTakesF) << '"' << text << '"';
        if (standardTakesF && !std::isnan(expectedF)) {
            EXPECT_EQ(actualF, expectedF) << text;
        }
    }
}

// Runs the functions the settings really use, whichever implementation the build picked. The table
// holds no NaN, so plain equality works.
TEST(FloatText, TheBuildsChoiceRoundTrips) {
    for (double d : kDoubles) {
        double back = 0;
        ASSERT_TRUE(stage::floatText::parse(stage::floatText::format(d), back));
        EXPECT_EQ(back, d);
    }
}

}  // namespace
