#pragma once

#include <string>

namespace VokLib {

// The outcome of an HTTP request made through the Java layer
// (VokDeviceBridgeEngine::httpRequestGet and the POST forms).
struct URLResponse {
    // True unless the Java side reported success.
    bool isError = true;
    // Always empty for requests through the bridge.
    std::string detail;
    // The HTTP status (-1 when no answer came).
    int code = -1;
    // Bytes of the body written to filePath (-1 when unknown).
    long length = -1;
    // The answer's content type, as far as the Java side tells it.
    std::string info;
    // 0, or what went wrong on the Java side (see DeviceBridge.downloadURLGet).
    int subCode = -1;
    // On success the file that holds the response body; otherwise empty.
    std::string filePath;

    // Reads the Java side's result "flag:code:info:subCode:length" for a body written to
    // bodyFile. Anything but five pieces with the flag 1 or 0 is an error without values.
    // Numbers read as C's atoi does (leading blanks, sign, digits; no digits give 0),
    // clamped to their type.
    static URLResponse fromBridgeResult(const std::string& result, const std::string& bodyFile);
};

}  // namespace VokLib
