/*
 * Builds autoreleased text objects and converts their text to numbers through the C library.
 */
#include "engine/base/String.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace stage {

String* String::create(const std::string& text) {
    auto* string = new String(text);
    string->autorelease();
    return string;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures and uses up its argument list, so it gets the copy and args stays
    // fresh for the second pass. Formatting 42 with %d gives 2, so the buffer takes 3 bytes with
    // the terminator.
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A negative size is a formatting error; it gives an empty string, as zero length does.
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return create(text);
}

int String::intValue() const {
    return std::atoi(text_.c_str());
}
float String::floatValue() const {
    return static_cast<float>(std::atof(text_.c_str()));
}
double String::doubleValue() const {
    return std::atof(text_.c_str());
}

bool String::boolValue() const {
    const char* s = text_.c_str();
    // The whole text must match, in either case: YES is true, but "yes please" goes on to atof,
    // which gives 0.
    if (strcasecmp(s, "true") == 0 || strcasecmp(s, "yes") == 0) return true;
    return std::atof(s) != 0.0;
}

}  // namespace stage
