#pragma once

#include <curl/curl.h>

// What every libcurl transfer of the engine and the framework sets before anything else,
// so that the two HTTP clients cannot come to differ on it.
namespace stage {

// The most redirects a transfer follows (when it follows any); one more fails it with
// CURLE_TOO_MANY_REDIRECTS. Enough for the longest chains real links take (http to
// https, a bare host to www, a tracker, a store or CDN), while a server that redirects
// to itself is given up on within a few round trips.
constexpr long kMaximumRedirects = 10;

// Sets on a fresh easy handle: only http and https, also for redirects (a URL from a
// server must not read local files or reach other services); at most kMaximumRedirects
// redirects; no signals (libcurl's timeouts would otherwise use SIGALRM, which may hit
// any thread); TLS peer and host-name verification on. CURLE_OK, or the result of the
// first option libcurl refused (then the handle must not be used for a transfer). The
// thread that owns the handle.
CURLcode setSafeTransferOptions(CURL* curl);

}  // namespace stage
