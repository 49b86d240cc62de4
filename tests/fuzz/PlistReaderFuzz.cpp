// Property-list reader: any input reads without crashing, and whatever it gives can be
// converted and written out again.
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "framework/plist/VokPValuePlistLoader.h"

using VokLib::VokPValue;
using VokLib::VokPValuePlistLoader;

namespace {

// Recurses through vector and map members, so conversions run on nested values too, not just the
// root.
size_t touch(const VokPValue& value) {
    // The mask leaves 0 or 1 even for a negative number (-3 & 1 is 1), so the cast cannot turn it
    // into a huge size.
    size_t sum = value.asString().size() + static_cast<size_t>(value.asInt() & 1) +
                 (value.asBool() ? 1 : 0) + (value.asFloat() > 0 ? 1 : 0) +
                 (value.asDouble() > 0 ? 1 : 0);
    for (const VokPValue& member : value.asVokPValueVector()) sum += touch(member);
    for (const auto& entry : value.asVokPValueMap())
        sum += entry.first.size() + touch(entry.second);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kirotest::writeInput("in.plist", data, size);
    auto* loader = new VokPValuePlistLoader();
    VokPValue::Map map = loader->initdictionaryWithContentsOfFile(path);
    loader->release();
    loader = new VokPValuePlistLoader();
    // The map and this vector are held by value, so both outlive the loader that filled them.
    VokPValue::Vector vector = loader->initarrayWithContentsOfFile(path);
    loader->release();

    // The volatile store keeps the conversions from being optimized away as unused.
    volatile size_t sink = touch(VokPValue(map)) + touch(VokPValue(vector));
    (void)sink;
    if (!map.empty()) VokPValuePlistLoader::writeToFile(map, kirotest::scratch() + "/out.plist");
    return 0;
}
