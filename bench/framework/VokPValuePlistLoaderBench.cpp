// Reading a 5 MB property list into VokPValue (and freeing it), against expat's xmlwf
// parsing the same file in the same run, in CPU time. Prints the medians and the speed ratio; exits
// 0 when ours is at least half as fast as xmlwf, 2 otherwise.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "VokLoaderBenchSupport.h"
#include "common/CpuPinning.h"
#include "engine/base/AutoreleasePool.h"
#include "framework/plist/VokPValuePlistLoader.h"

namespace fs = std::filesystem;
using VokLib::VokPValue;
using VokLib::VokPValuePlistLoader;

namespace {

// A dictionary of records, each a dict of strings, numbers, a flag and a short array,
// as a news or catalogue list would hold: about 5 MB.
std::string makePlist() {
    std::mt19937 random(7);
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    for (int i = 0; text.size() < 5 * 1000 * 1000; ++i) {
        text += "\t<key>item" + std::to_string(i) + "</key>\n\t<dict>\n";
        text += "\t\t<key>title</key>\n\t\t<string>Title number " + std::to_string(random()) +
                " &amp; more</string>\n";
        text += "\t\t<key>url</key>\n\t\t<string>https://example.com/banner/" +
                std::to_string(random()) + ".png</string>\n";
        text += "\t\t<key>number</key>\n\t\t<integer>" + std::to_string(random() % 100000) +
                "</integer>\n";
        text += "\t\t<key>ratio</key>\n\t\t<real>0." + std::to_string(random()) + "</real>\n";
        text += std::string("\t\t<key>shown</key>\n\t\t<") + (i % 2 ? "true" : "false") + "/>\n";
        text += "\t\t<key>tags</key>\n\t\t<array>\n\t\t\t<string>a</string>\n\t\t\t<string>b" +
                std::to_string(i % 10) + "</string>\n\t\t</array>\n";
        text += "\t</dict>\n";
    }
    return text + "</dict>\n</plist>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    kirobench::Scratch scratch;
    const std::string path = scratch.file("list.plist");
    std::ofstream(path, std::ios::binary) << makePlist();
    std::printf("property list: %.1f MB\n", fs::file_size(path) / 1e6);

    std::vector<double> oursTimes;
    std::vector<double> peerTimes;
    std::vector<double> freeTimes;
    size_t entries = 0;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the page cache
        VokPValuePlistLoader* loader = nullptr;
        double a = kirobench::cpuMillisecondsOf([&] {
            loader = new VokPValuePlistLoader();
            entries = loader->initdictionaryWithContentsOfFile(path).size();
        });
        // Freeing the tree is timed apart: reading is what is compared.
        double f = kirobench::cpuMillisecondsOf([&] { loader->release(); });
        // xmlwf prints nothing for a well-formed file.
        double b = kirobench::peerCpuMilliseconds({"xmlwf", path});
        if (b < 0 || entries == 0) {
            std::fprintf(stderr, "reading failed (entries %zu, xmlwf %s)\n", entries,
                         b < 0 ? "failed" : "ok");
            return 1;
        }
        if (run >= 0) {
            oursTimes.push_back(a);
            freeTimes.push_back(f);
            peerTimes.push_back(b);
        }
    }
    const double mine = kirobench::median(oursTimes);
    const double theirs = kirobench::median(peerTimes);
    std::printf(
        "VokPValuePlistLoader median %.1f ms (%zu records), xmlwf median %.1f ms (%d runs)\n", mine,
        entries, theirs, runs);
    std::printf("freeing the tree afterwards: median %.1f ms\n", kirobench::median(freeTimes));
    std::printf("speed relative to xmlwf: %.2f (target >= 0.5)\n", theirs / mine);
    return theirs / mine >= 0.5 ? 0 : 2;
}
