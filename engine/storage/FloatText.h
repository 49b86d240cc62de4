#pragma once

#include <string>

namespace stage {

// Floating-point numbers as settings text, the way std::to_chars and std::from_chars write and
// read them: the shortest text that reads back as the same value, and a reader that takes
// only such text whole (no space, no '+', no hexadecimal). Built on std::to_chars and
// std::from_chars where the standard library has them for floating point; the browser's
// libc++ does not, and there the fallback below gives the same text and the same values.
// Any thread.
namespace floatText {

std::string format(float value);
std::string format(double value);
// Whether text is a whole number in that form; value is set only then. An out-of-range
// text is refused, as from_chars refuses it.
bool parse(const std::string& text, float& value);
bool parse(const std::string& text, double& value);

// The fallback itself, through snprintf and strtod; always built, so that it is tested
// against the standard library's answers wherever both exist.
namespace fallback {
std::string format(float value);
std::string format(double value);
bool parse(const std::string& text, float& value);
bool parse(const std::string& text, double& value);
}  // namespace fallback

}  // namespace floatText
}  // namespace stage
