// Which resource pack to fetch for this app, and recording the one installed.
#include <string>

#include "engine/base/Array.h"
#include "framework/net/VokResManager.h"
#include "framework/net/VokResMetadata.h"
#include "framework/util/VokUtil.h"

// The packs a server offers, as the app read them from the server's list.
stage::Array* offeredPacks() {
    stage::Array* packs = stage::Array::create();
    const char* const versions[] = {"1.0", "1.2"};
    for (const char* version : versions) {
        auto* pack = new VokLib::VokResMetadata(
            "hello", version, 1, std::string("https://packs.example.com/hello-") + version + ".zip",
            VokUtil::suppressVersionZero(version), version);
        packs->addObject(pack);  // the array retains it
        pack->release();
    }
    return packs;
}

// The URL of the pack to fetch for client version 1.2, or "" when the installed one will do.
std::string packToFetch(VokLib::VokResManager* manager) {
    manager->setServerMetadatas(offeredPacks());
    if (manager->isExecutable("hello", "1.2")) return "";
    return manager->getResourceURL("hello", "1.2").getFileUrl();
}

// After the pack was fetched and unpacked: writes dlversionv2.xml.
bool recordInstalled(VokLib::VokResManager* manager) {
    return manager->saveInfo(VokLib::VokResVersionBean("hello", "1.2", ""));
}
