#pragma once

// Whole files as byte strings, for tests that write their inputs and read back what the
// code under test wrote (into a TempDir).

#include <fstream>
#include <iterator>
#include <string>

namespace kirotest {

// Writes `bytes` to `path`, replacing what was there.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file's bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kirotest
