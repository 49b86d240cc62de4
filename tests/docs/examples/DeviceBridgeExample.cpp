// What the device bridge tells about the device, and where an app keeps its files.
#include <string>

#include "framework/bridge/VokDeviceBridgeEngine.h"

std::string describeDevice() {
    VokLib::VokDeviceBridgeEngine* bridge = VokLib::VokDeviceBridgeEngine::sharedEngine();
    // A character result lives until the end of the frame: copy it into a std::string.
    const std::string version = bridge->getAppVer();
    std::string text = bridge->getDeviceName() + ", app " + version;
    if (!bridge->checkNetworkConnect()) text += ", offline";
    return text;
}

// A file of the app's own below its documents directory, made once.
std::string notesPath() {
    VokLib::VokDeviceBridgeEngine* bridge = VokLib::VokDeviceBridgeEngine::sharedEngine();
    return bridge->getDocumentDirectoryPath() + "/notes.txt";
}

void openHelpPage() {
    VokLib::VokDeviceBridgeEngine::sharedEngine()->openURL("https://www.example.com/help");
}
