// Runs one asynchronous XML load and one asynchronous zip extraction to their listeners,
// then returns from main with both workers idle. The workers must be stopped and joined on
// the way out: a thread still joinable when the process ends aborts it (and sanitizers
// would report the thread). Exit status 0 when both listeners ran.
#include <fstream>
#include <string>

#include "engine/director/Director.h"
#include "framework/net/VokXMLLoader.h"
#include "framework/net/VokZipLoader.h"

namespace {

class Target : public stage::Ref {
  public:
    void onDone(stage::Ref*) { ++heard; }
    int heard = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string xml = argv[1];
    const std::string zip = argv[2];  // need not exist: the error listener counts too
    std::ofstream(xml) << "<a/>";
    auto* target = new Target();
    auto* loader = new VokLib::VokXMLLoader();
    loader->setCallbackTarget(target);
    loader->setCompleteEventListener(STAGE_CALLFUNCO(Target::onDone));
    loader->setErrorEventListener(STAGE_CALLFUNCO(Target::onDone));
    loader->xmlloadAsync(xml);
    loader->release();
    auto* unzip = new VokLib::VokZipLoader(target);
    unzip->setCompleteEventListener(STAGE_CALLFUNCO(Target::onDone));
    unzip->setErrorEventListener(STAGE_CALLFUNCO(Target::onDone));
    if (unzip->ziploadAsync(zip, "") != 0) return 1;
    unzip->release();
    // Bounded only by the caller's test timeout: the loads finish on the workers.
    while (target->heard < 2) stage::Director::getInstance()->mainLoop(1.0f / 60);
    target->release();
    return 0;
}
