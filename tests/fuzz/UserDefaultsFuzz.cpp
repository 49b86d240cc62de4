// The user-defaults file: any file reads without crashing (a damaged one as empty); what
// was read, saved and read again gives the same values, and saving that again writes the
// same bytes. Besides the file, one key and value taken from the input's bytes (any bytes
// at all) are set before saving and must come back exactly.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzChecks.h"
#include "FuzzScratch.h"
#include "engine/storage/UserDefaults.h"

using kirotest::require;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kirotest::writeInput("UserDefault.xml", data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string key = "fuzz:" + input.substr(0, 16);
    const std::string value = input.substr(input.size() / 2);

    std::string firstSave;
    {
        stage::UserDefaults first(path);
        first.setStringForKey(key, value);
        require(first.getStringForKey(key) == value, "a value set reads back");
        require(first.flush(), "a readable file can be saved");
        firstSave = contents(path);
    }
    stage::UserDefaults second(path);
    require(second.hasKey(key) && second.getStringForKey(key) == value,
            "a saved value reads back exactly");
    // Nothing changed, so the destructor writes nothing; flush writes what was read.
    require(second.flush(), "a saved file can be saved again");
    require(contents(path) == firstSave, "read, saved, read again: the same values");
    std::filesystem::remove(path);
    return 0;
}
