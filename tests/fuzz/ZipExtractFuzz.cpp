// Zip extraction: any archive extracts or fails without crashing, and nothing is ever
// written outside the destination (scratch/a/b/dest, so that escapes by ".." land in
// folders this target watches).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "FuzzScratch.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "framework/net/VokZipLoader.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> names(const std::string& folder) {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.insert(entry.path().filename().string());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = kirotest::scratch();
    const std::string destination = root + "/a/b/dest";
    fs::create_directories(destination);
    const std::string zip = kirotest::writeInput("in.zip", data, size);

    auto* loader = new VokLib::VokZipLoader(nullptr);
    loader->zipload(zip, destination);
    // A synchronous loader keeps its paused hand-back; drop it so loaders do not pile up.
    stage::Director::getInstance()->getScheduler()->unscheduleAllForTarget(loader);
    loader->release();

    if (names(root) != std::set<std::string>{"a", "in.zip"}) abort();
    if (names(root + "/a") != std::set<std::string>{"b"}) abort();
    if (names(root + "/a/b") != std::set<std::string>{"dest"}) abort();
    fs::remove_all(destination);
    return 0;
}
