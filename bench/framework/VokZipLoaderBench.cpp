// Extracting a 20 MB archive of 500 PNG and XML files with VokZipLoader, against
// `unzip -qo` of the same archive in the same run, in CPU time. Prints the medians and
// their ratio; exits 0 when the ratio is at most 1.2, 2 otherwise.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "VokLoaderBenchSupport.h"
#include "common/CpuPinning.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "framework/net/VokZipArchive.h"
#include "framework/net/VokZipLoader.h"

namespace fs = std::filesystem;

namespace {

// 250 PNG-like files of incompressible bytes (as real PNG data is) and 250 XML files of
// repetitive markup, about 20 MB of archive together.
bool makeArchive(const kirobench::Scratch& scratch, const std::string& zip) {
    const std::string sources = scratch.file("sources");
    fs::create_directories(sources);
    // The fixed seed gives the same names, sizes and bytes on every run, so results can be
    // compared.
    std::mt19937 random(42);
    auto* archive = new VokLib::VokZipArchive();
    // A failure here leaves ok false, which also keeps the loop below from starting.
    bool ok = archive->init() && archive->CreateZipFile2(zip);
    for (int i = 0; ok && i < 500; ++i) {
        std::string name;
        std::string data;
        if (i % 2 == 0) {
            name = "image" + std::to_string(i) + ".png";
            // 57344 to 73727 bytes, about 64 KB on average; 250 of these make some 16 MB, which
            // deflate can hardly shrink.
            data.resize(56 * 1024 + random() % 16384);
            for (char& c : data) c = static_cast<char>(random() & 0xff);
        } else {
            name = "data" + std::to_string(i) + ".xml";
            data = "<?xml version=\"1.0\"?>\n<items>\n";
            while (data.size() < 100 * 1024)
                data += "  <item id=\"" + std::to_string(random() % 100000) + "\" name=\"n" +
                        std::to_string(random() % 1000) + "\">value " + std::to_string(random()) +
                        "</item>\n";
            data += "</items>\n";
        }
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before addFileToZip is given its path.
        std::ofstream(sources + "/" + name, std::ios::binary) << data;
        ok = archive->addFileToZip(sources + "/" + name, name);
    }
    // The close stands first so that it runs even after a failed entry; with ok in front, && would
    // skip it.
    ok = archive->CloseZipFile2() && ok;
    archive->release();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    // Owns the folder that holds everything below, and removes it on each return from main.
    kirobench::Scratch scratch;
    const std::string zip = scratch.file("pack.zip");
    if (!makeArchive(scratch, zip)) {
        std::fprintf(stderr, "could not make the archive\n");
        return 1;
    }
    std::printf("archive: %.1f MB, 500 entries\n", fs::file_size(zip) / 1e6);

    const std::string ours = scratch.file("ours");
    const std::string peer = scratch.file("peer");
    std::vector<double> oursTimes;
    std::vector<double> peerTimes;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the page cache
        // Both targets are emptied outside the timed parts, so each run writes new files and the
        // deletion costs neither side.
        fs::remove_all(ours);
        fs::remove_all(peer);
        fs::create_directories(ours);
        fs::create_directories(peer);
        bool ok = true;
        // The loader's construction and release count as well, as unzip's figure covers its whole
        // process.
        double a = kirobench::cpuMillisecondsOf([&] {
            auto* loader = new VokLib::VokZipLoader(nullptr);
            ok = loader->zipload(zip, ours);
            // Takes the loader off the scheduler before our reference goes, so no timer for it
            // stays behind from one run to the next.
            stage::Director::getInstance()->getScheduler()->unscheduleAllForTarget(loader);
            loader->release();
        });
        // -o overwrites without asking and -q keeps unzip quiet, so it never waits for an answer.
        double b = kirobench::peerCpuMilliseconds({"unzip", "-qo", zip, "-d", peer});
        // A failure in the warm-up run ends the program too.
        if (!ok || b < 0) {
            std::fprintf(stderr, "extraction failed (ours %d, unzip %s)\n", ok,
                         b < 0 ? "failed" : "ok");
            return 1;
        }
        if (run >= 0) {
            oursTimes.push_back(a);
            peerTimes.push_back(b);
        }
    }
    const double mine = kirobench::median(oursTimes);
    const double theirs = kirobench::median(peerTimes);
    std::printf("CPU time: VokZipLoader median %.1f ms, unzip -qo median %.1f ms (%d runs)\n", mine,
                theirs, runs);
    std::printf("ratio VokZipLoader / unzip: %.2f (target <= 1.2)\n", mine / theirs);
    // Lower is better here: 110 ms against unzip's 100 ms gives 1.1 and exit code 0, 130 ms gives
    // 1.3 and 2.
    return mine / theirs <= 1.2 ? 0 : 2;
}
