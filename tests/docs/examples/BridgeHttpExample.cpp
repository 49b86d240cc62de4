// HTTP through the Java layer: a GET and a form POST, each answered in a file.
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "framework/bridge/URLResponse.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"

// Blocks until the transfer is over; the body waits in a fresh file of the download cache.
std::string fetchToFile(const std::string& url) {
    const VokLib::URLResponse answer =
        VokLib::VokDeviceBridgeEngine::sharedEngine()->httpRequestGet(url);
    if (answer.isError || answer.code != 200) return "";
    return answer.filePath;
}

bool sendScore(const std::string& url, int score) {
    stage::Dictionary* form = stage::Dictionary::create();
    form->setObject(stage::String::create("kiro"), "game");
    form->setObject(stage::String::createWithFormat("%d", score), "score");
    const VokLib::URLResponse answer =
        VokLib::VokDeviceBridgeEngine::sharedEngine()->httpRequestPost(url, form);
    return !answer.isError && answer.code == 200;
}
