// The update checker's answer (the store-version service's JSON): any answer ends in
// exactly one of the two listeners, without an exception escaping; the completion comes
// exactly when the answer is a JSON object (checked with the parser on its own, where a
// number out of range is an unreadable answer), and only a completed check can say that
// the store has a newer version.
#include <picojson.h>

#include <cstdint>
#include <exception>
#include <string>

#include "FuzzChecks.h"
#include "FuzzScratch.h"
#include "engine/base/AutoreleasePool.h"
#include "framework/net/VokAppUpdateChecker.h"

using kirotest::require;

namespace {

class Target : public stage::Ref {
  public:
    void complete(stage::Ref*) { ++completes; }
    void error(stage::Ref*) { ++errors; }
    int completes = 0, errors = 0;
};

bool isJsonObject(const std::string& text) {
    try {
        picojson::value value;
        return picojson::parse(value, text).empty() && value.is<picojson::object>();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kirotest::writeInput("answer.json", data, size);
    Target target;
    auto* checker = new VokAppUpdateChecker();
    checker->setCallbackTarget(&target);
    checker->setCompleteEventListener(STAGE_CALLFUNCO(Target::complete));
    checker->setErrorEventListener(STAGE_CALLFUNCO(Target::error));
    checker->appCheckCallback(path);
    require(target.completes + target.errors == 1, "exactly one listener is called");
    const std::string text(reinterpret_cast<const char*>(data), size);
    require((target.completes == 1) == isJsonObject(text), "completed exactly for an object");
    require(target.completes == 1 || checker->isAppNew(), "only a completed check finds news");
    checker->release();
    stage::AutoreleasePool::current().drain();
    return 0;
}
