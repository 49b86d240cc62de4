#pragma once

#include <string>

namespace kiro {

// The page's window on the framework's threaded HTTP client, for the page's tests and a
// developer's console (with the engine's percent-encoding, kiro_web_url_escape): a GET sent through
// the same client, worker and listeners the framework's services use, whose answer the listener
// hands to the page (Module.kiroHttpAnswered in pre.js). Main browser thread (the GL thread's
// stand-in).
class HttpProbe {
  public:
    // Sends a GET of url with the client's whole-transfer limit set to timeoutSeconds
    // (0 leaves the client's own); the answer arrives with the tag on a later frame.
    static void get(int tag, const std::string& url, int timeoutSeconds);
};

}  // namespace kiro
