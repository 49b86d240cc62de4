// The engine's property-list loader: any input loads or gives null without crashing; a
// root is a dictionary or an array, never both; every value is a Dictionary, an Array or
// a String; and loading the same bytes from a file gives the same tree.
#include <cstdint>
#include <string>

#include "FuzzChecks.h"
#include "FuzzScratch.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/xml/PlistLoader.h"

using kirotest::require;

namespace {

// A text form of the tree that tells kinds, keys, order and leaves apart.
void describe(const stage::Ref* value, std::string& out) {
    if (const auto* text = dynamic_cast<const stage::String*>(value)) {
        out += "s" + std::to_string(text->getString().size()) + ":" + text->getString();
    } else if (const auto* array = dynamic_cast<const stage::Array*>(value)) {
        out += "[";
        for (const stage::Ref* member : *array) describe(member, out);
        out += "]";
    } else if (const auto* dict = dynamic_cast<const stage::Dictionary*>(value)) {
        require(dict->allKeys().size() == dict->count(), "a dictionary lists each key once");
        out += "{";
        for (const std::string& key : dict->allKeys()) {
            out += "k" + std::to_string(key.size()) + ":" + key;
            const stage::Ref* member = dict->objectForKey(key);
            require(member != nullptr, "a listed key has a value");
            describe(member, out);
        }
        out += "}";
    } else {
        require(false, "values are dictionaries, arrays or strings");
    }
}

std::string describeOrNull(const stage::Ref* root) {
    if (!root) return "null";
    std::string out;
    describe(root, out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    stage::Array* array = stage::PlistLoader::arrayWithContentsOfData(bytes, size);
    stage::Dictionary* dict = stage::PlistLoader::dictionaryWithContentsOfData(bytes, size);
    require(!(array && dict), "a root is one kind");

    const std::string path = kirotest::writeInput("in.plist", data, size);
    require(
        describeOrNull(stage::PlistLoader::arrayWithContentsOfFile(path)) == describeOrNull(array),
        "file and buffer give the same array");
    require(describeOrNull(stage::PlistLoader::dictionaryWithContentsOfFile(path)) ==
                describeOrNull(dict),
            "file and buffer give the same dictionary");
    // The results are autoreleased: what a frame's end would do.
    stage::AutoreleasePool::current().drain();
    return 0;
}
