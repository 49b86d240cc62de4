/*
 * Writes the target lines to stdout and builds the short texts they show.
 */
#include "common/TargetLine.h"

#include <cstdarg>
#include <cstdio>

namespace bench {

void printTarget(const std::string& what, const std::string& measured, const std::string& limit,
                 bool met) {
    std::printf("TARGET\t%s\t%s\t%s\t%s\n", what.c_str(), measured.c_str(), limit.c_str(),
                met ? "met" : "missed");
    std::fflush(stdout);
}

std::string format(const char* pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, pattern);
    // A longer result is cut to 255 characters plus the terminator, so text stays valid to return.
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

}  // namespace bench
