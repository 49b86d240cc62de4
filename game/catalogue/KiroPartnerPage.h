#pragma once

#include <string>

// The partner's tracking page, opened from the title's banner and the play result. Its
// host is one of the app's settings: the shell hands it down at start, the game only reads it.
// GL thread only.
class KiroPartnerPage {
  public:
    // Scheme and host used when no setting says otherwise.
    static const char* const kDefaultHost;

    static void setHost(const std::string& host);
    static const std::string& getHost();
    // The page for a place of the game: 1 the title, 2 the play result.
    static std::string urlForPlace(int place);
};
