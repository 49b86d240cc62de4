/*
 * Writes and reads whole files byte for byte for the storage tests.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace storage_test {

using kirotest::TempDir;

inline void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the semicolon, flushing the bytes before the return.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace storage_test
