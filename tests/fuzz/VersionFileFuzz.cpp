// Version-file reader: any input reads without crashing, and a map that was read and
// could be saved reads back exactly.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "framework/net/VokResVersionInfoAccessor.h"

using VokLib::VokResVersionInfoAccessor;

namespace {

class Target : public stage::Ref {};

// Copies the map out before the accessor is released, so the result does not depend on the
// accessor's lifetime.
VokResVersionInfoAccessor::VersionMap read(const std::string& path, Target* target) {
    auto* accessor = new VokResVersionInfoAccessor();
    accessor->setCallbackTarget(target);
    accessor->xmlload(path);
    VokResVersionInfoAccessor::VersionMap versions = accessor->getVersionInfos();
    accessor->release();
    return versions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One target serves every input and is never released; the static pointer keeps it reachable,
    // so a leak checker does not report it.
    static Target* target = new Target();
    const auto versions = read(kirotest::writeInput("in.xml", data, size), target);
    if (versions.empty()) return 0;
    const std::string out = kirotest::scratch() + "/dlversionv2.xml";
    auto* writer = new VokResVersionInfoAccessor();
    const bool saved = writer->writeToFile(out, versions);
    writer->release();
    // A refused save ends the run without a failure, and keeps an earlier input's output file from
    // being compared.
    if (!saved) return 0;
    const auto back = read(out, target);
    // With equal sizes, finding each saved key in the second map proves the key sets match: an
    // extra key there would leave one missing below.
    if (back.size() != versions.size()) abort();
    for (const auto& entry : versions) {
        auto it = back.find(entry.first);
        if (it == back.end() || it->second.getAppCode() != entry.second.getAppCode() ||
            it->second.getClientVersion() != entry.second.getClientVersion())
            abort();
    }
    return 0;
}
