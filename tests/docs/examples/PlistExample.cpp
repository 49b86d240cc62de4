// Saves the player's settings as a property list and reads them back.
#include <string>

#include "framework/plist/VokPValue.h"
#include "framework/plist/VokPValuePlistLoader.h"

bool saveSettings(const std::string& path, bool sound, const std::string& name) {
    VokLib::VokPValue::Map settings;
    settings["sound"] = sound;
    settings["name"] = name;
    settings["volume"] = 0.8;
    VokLib::VokPValue::Vector finished;
    finished.push_back(3);
    finished.push_back(17);
    settings["finished"] = finished;
    // The whole file or nothing: a failed save leaves the old file as it was.
    return VokLib::VokPValuePlistLoader::writeToFile(settings, path);
}

// GL thread: the map lives until the end of the frame; copy what is kept.
std::string savedName(const std::string& path) {
    const VokLib::VokPValue::Map& settings =
        VokLib::VokPValuePlistLoader::getValueMapFromFile(path);
    const auto entry = settings.find("name");
    return entry == settings.end() ? "" : entry->second.asString();
}
