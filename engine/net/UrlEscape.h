#pragma once

#include <string>

namespace stage {

// Percent-encoding through libcurl's escape functions, each call on an easy handle of its
// own. Any thread.

// Every byte but A-Z a-z 0-9 - . _ ~ as a percent sign and two upper-case hexadecimal
// digits (UTF-8 byte by byte); the text unchanged when libcurl can't make a handle.
std::string urlEscape(const std::string& text);
// Each percent sign and two hexadecimal digits (either case) as its byte, the rest
// unchanged; a decoded NUL ends the result. The text unchanged when libcurl can't make a
// handle.
std::string urlUnescape(const std::string& text);

}  // namespace stage
