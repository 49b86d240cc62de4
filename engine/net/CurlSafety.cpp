#include "engine/net/CurlSafety.h"

namespace stage {

CURLcode setSafeTransferOptions(CURL* curl) {
    if (!curl) return CURLE_FAILED_INIT;
    CURLcode result = curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (result == CURLE_OK) result = curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    if (result == CURLE_OK)
        result = curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (result == CURLE_OK) result = curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaximumRedirects);
    // Verification is libcurl's default; set here too, so that the rule stands in one place.
    if (result == CURLE_OK) result = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    if (result == CURLE_OK) result = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    return result;
}

}  // namespace stage
