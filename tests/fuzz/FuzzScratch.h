#pragma once

// A scratch folder per fuzzing process, removed at exit; inputs are written to files in
// it because the readers under test read files. It is made below $KIRO_FUZZ_TMP (run-fuzz.sh
// points that at a memory file system when there is one: on a disk, rewriting files a
// thousand times a second is what the run would measure), else below /tmp.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kirotest {

inline const std::string& scratch() {
    static const std::string path = [] {
        const char* base = getenv("KIRO_FUZZ_TMP");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kiro-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        static std::string removeAtExit;
        removeAtExit = pattern;
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return pattern;
    }();
    return path;
}

inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratch() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace kirotest
