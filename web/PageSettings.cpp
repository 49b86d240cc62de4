/*
 * Keeps the mute flag as a key=value line in a text file under the data folder, read line by line
 * and rewritten whole.
 */
#include "web/PageSettings.h"

#include <fstream>
#include <sstream>

#include "engine/platform/AtomicFileWrite.h"

namespace kiro {

namespace {

constexpr const char* kFile = "/page.properties";
constexpr const char* kMuted = "muted";

std::string trimmed(const std::string& text) {
    // Stripping \r lets a file with CRLF line ends match too.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool PageSettings::loadMuted(const std::string& dataDirectory) {
    std::ifstream in(dataDirectory + kFile);
    std::string line;
    bool muted = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == '!') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos || trimmed(line.substr(0, equals)) != kMuted) continue;
        // The last muted line wins, and only exact "true" mutes: "muted = TRUE" gives false.
        muted = trimmed(line.substr(equals + 1)) == "true";
    }
    return muted;
}

bool PageSettings::saveMuted(const std::string& dataDirectory, bool muted) {
    std::ostringstream text;
    // No old line is carried over, so any further key must be written here too.
    text << "# Kiro's page\n" << kMuted << '=' << (muted ? "true" : "false") << '\n';
    return stage::writeFileAtomically(dataDirectory + kFile, text.str());
}

}  // namespace kiro
