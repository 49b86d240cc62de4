// Memory over all 50 pictures played in a row through the real app: the host's
// `kiro-host run --headless` (the JVM, libkiro.so with the host's own malloc settings, the
// game's Resources, the SDL_mixer device on SDL's dummy audio driver, its own data folder)
// plays a script from a dry run in-process (bench/game/FiftyPicturesDryRun). Every second
// of real time it samples the app's resident memory (VmRSS of the host and of any process
// it started); at the end it takes the peak from the kernel (the largest resident set of
// the host or a process it waited for) and the growth: the mean of the last third of the
// samples less that of the second third (the first third is the start-up). The trace must
// show every picture played: 50 play scenes and 50 completion voices.
//
//   SDL_VIDEODRIVER=offscreen ./build-bench/bench/fifty_pictures_runner_bench [--cpus LIST]
//       [--script FILE] [folder]
//
// --script takes a script fifty_pictures_script wrote (the dry run is the same on every
// machine, so one serves runs on any number of CPUs); without it the dry run comes first.
// The folder keeps the script, trace, samples and the host's output (default: a
// temporary one, removed).
#include <dirent.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/CpuPinning.h"
#include "common/TargetLine.h"
#include "game/FiftyPicturesDryRun.h"
#include "game/GameStage.h"

namespace {

// Targets, in 10^6 bytes.
constexpr double kPeakLimitMb = 230;
constexpr double kGrowthLimitMb = 1;

// The resident memory of a process and of every process below it, in kB.
long treeResidentKb(pid_t pid) {
    long total = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) total += std::atol(line.c_str() + 6);
    DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (!tasks) return total;
    while (dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + task->d_name +
                               "/children");
        pid_t child = 0;
        while (children >> child) total += treeResidentKb(child);
    }
    closedir(tasks);
    return total;
}

// The seconds the script's last comment names; 0 when it names none.
double scriptSeconds(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    const std::string prefix = bench::kFiftyPicturesSecondsLine;
    double seconds = 0;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            seconds = std::strtod(line.c_str() + prefix.size(), nullptr);
    return seconds;
}

// Lines of the trace that hold the text.
int countLines(const std::string& path, const std::string& text) {
    std::ifstream in(path);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

double meanOf(const std::vector<long>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(v[i]);
    return to > from ? sum / static_cast<double>(to - from) : 0;
}

double kbToMb(double kb) {
    return kb * 1024 / 1e6;
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    const int cpus = bench::allowedCpuCount();
    std::string script, folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            script = argv[++i];
        else
            folder = argv[i];
    }
    const bool keep = !folder.empty();
    std::error_code made;
    if (keep && !std::filesystem::create_directories(folder, made) && made) {
        std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), made.message().c_str());
        return 1;
    }
    if (!keep) {
        char pattern[] = "/tmp/kiro-fifty-pictures-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = pattern;
    }
    if (script.empty()) {
        script = folder + "/script.txt";
        bench::GameStage stage;
        if (!stage.open()) {
            std::fprintf(stderr, "no GL surface: %s\n", stage.error().c_str());
            return 1;
        }
        std::FILE* out = std::fopen(script.c_str(), "w");
        if (!out) {
            std::perror(script.c_str());
            return 1;
        }
        double unused = 0;
        const bool recorded = bench::recordFiftyPictures(stage, out, unused);
        if (std::fclose(out) != 0 || !recorded) return 1;
    }
    const double seconds = scriptSeconds(script);
    if (seconds <= 0) {
        std::fprintf(stderr, "%s names no run time (not a fifty_pictures_script script?)\n",
                     script.c_str());
        return 1;
    }

    const std::string host = std::string(KIRO_BINARY_DIR) + "/java/kiro-host";
    const std::string trace = folder + "/trace.jsonl", output = folder + "/host.txt";
    const std::string secondsText = bench::format("%.0f", seconds);
    setenv("KIRO_AUDIO", "mixer", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KIRO_DATA_DIR", (folder + "/data").c_str(), 1);
    const pid_t app = fork();
    if (app < 0) {
        std::perror("fork");
        return 1;
    }
    if (app == 0) {
        if (!std::freopen(output.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(127);
        execl(host.c_str(), host.c_str(), "run", "--headless", "--seconds", secondsText.c_str(),
              "--script", script.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
        std::perror(host.c_str());
        _exit(127);
    }
    std::vector<long> samples;
    int status = 0;
    rusage usage{};
    timespec started{}, ended{};
    clock_gettime(CLOCK_MONOTONIC, &started);
    for (;;) {
        const pid_t done = wait4(app, &status, WNOHANG, &usage);
        if (done == app) break;
        if (done < 0) {
            std::perror("wait4");
            return 1;
        }
        const long kb = treeResidentKb(app);
        if (kb > 0) samples.push_back(kb);
        sleep(1);
    }
    clock_gettime(CLOCK_MONOTONIC, &ended);
    const double realSeconds = static_cast<double>(ended.tv_sec - started.tv_sec) +
                               static_cast<double>(ended.tv_nsec - started.tv_nsec) / 1e9;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the host failed (status %d); its output is in %s\n", status,
                     output.c_str());
        return 1;
    }
    const int scenes = countLines(trace, "\"layer\":\"KiroMainLayer\"");
    const int voices = countLines(trace, "kiro_ma_yokudekimashita");
    std::FILE* kept = std::fopen((folder + "/resident.txt").c_str(), "w");
    if (kept) {
        for (long kb : samples) std::fprintf(kept, "%ld\n", kb);
        std::fclose(kept);
    }
    const std::size_t third = samples.size() / 3;
    if (third == 0) {
        std::fprintf(stderr, "too few samples of resident memory (%zu)\n", samples.size());
        return 1;
    }
    const double second = kbToMb(meanOf(samples, third, 2 * third));
    const double last = kbToMb(meanOf(samples, 2 * third, 3 * third));
    const double peak = kbToMb(static_cast<double>(usage.ru_maxrss));
    std::printf(
        "50 pictures through the runner on %d CPU%s: %.0f s of the runner's clock in %.0f s, "
        "sounds on SDL_mixer (dummy driver)\n",
        cpus, cpus == 1 ? "" : "s", seconds, realSeconds);
    std::printf("  pictures played: %d play scenes, %d completion voices\n", scenes, voices);
    std::printf("  resident memory (10^6 bytes): %zu samples a second apart\n", samples.size());
    std::printf("    mean of the second third %.1f MB, of the last third %.1f MB: %+.2f MB\n",
                second, last, last - second);
    std::printf("    peak (largest resident set) %.1f MB\n", peak);
    if (keep)
        std::printf("  script, trace, samples and the host's output in %s\n", folder.c_str());
    else
        std::system(("rm -rf " + shellQuoted(folder)).c_str());
    if (scenes != 50 || voices != 50) {
        std::fprintf(stderr, "not every picture was played: the script is out of step\n");
        return 1;
    }
    const bool flat = last - second < kGrowthLimitMb, small = peak <= kPeakLimitMb;
    bench::printTarget("fifty pictures, growth 2nd to last third",
                       bench::format("%+.2f MB", last - second),
                       bench::format("< %.0f MB", kGrowthLimitMb), flat);
    bench::printTarget("fifty pictures, peak resident", bench::format("%.1f MB", peak),
                       bench::format("<= %.0f MB", kPeakLimitMb), small);
    return flat && small ? 0 : 2;
}
