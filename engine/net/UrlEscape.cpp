#include "engine/net/UrlEscape.h"

#include <curl/curl.h>

#include <climits>

namespace stage {
namespace {

// One easy handle per call, as libcurl's escape functions want one; null when libcurl
// can't make it or the text is longer than its int lengths reach.
class EscapeHandle {
  public:
    explicit EscapeHandle(size_t length)
        : curl_(length <= static_cast<size_t>(INT_MAX) ? curl_easy_init() : nullptr) {}
    ~EscapeHandle() {
        if (curl_) curl_easy_cleanup(curl_);
    }
    EscapeHandle(const EscapeHandle&) = delete;
    EscapeHandle& operator=(const EscapeHandle&) = delete;
    CURL* get() const { return curl_; }

  private:
    CURL* curl_;
};

}  // namespace

std::string urlEscape(const std::string& text) {
    // libcurl reads a length of 0 as "use strlen", which is right for "" too.
    if (text.empty()) return text;
    EscapeHandle handle(text.size());
    if (!handle.get()) return text;
    char* escaped = curl_easy_escape(handle.get(), text.data(), static_cast<int>(text.size()));
    if (!escaped) return text;
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

std::string urlUnescape(const std::string& text) {
    if (text.empty()) return text;
    EscapeHandle handle(text.size());
    if (!handle.get()) return text;
    int length = 0;
    char* decoded =
        curl_easy_unescape(handle.get(), text.data(), static_cast<int>(text.size()), &length);
    if (!decoded) return text;
    // Taken as a C string: a decoded NUL ends it.
    std::string out(decoded);
    curl_free(decoded);
    return out;
}

}  // namespace stage
