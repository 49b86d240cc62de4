// Start-up: process start to the first presented frame, for the host (the JVM, the
// library and the game's splash), for ./kiro launching it on an up-to-date build, and for
// a bare SDL2 + GLES 2 program that presents one cleared frame in the same surface. Also
// the JVM's own start (the host's start script up to Host.main answering a bad option),
// the part no native program pays.
// Ratios and differences are the medians of each round's own (the contenders run in turn
// within a round).
// usage: startup_bench [--cpus LIST] [--window] [rounds]   (--window: play in a window,
// needs DISPLAY; --cpus: every program runs on those CPUs alone)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/CpuPinning.h"
#include "common/TargetLine.h"

extern char** environ;

namespace {

// One program to start: its arguments, and the text on standard output (fd 1) or
// standard error (fd 2) that says its first frame is out.
struct Contender {
    const char* name;
    std::vector<std::string> args;
    int markerFd;
    const char* marker;
    std::vector<double> millis;
};

// Milliseconds from spawning the program to the marker; negative when it never came.
// The program then runs to its end, so rounds never overlap.
double timeToMarker(const Contender& c) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], c.markerFd);
    posix_spawn_file_actions_addopen(&actions, c.markerFd == 1 ? 2 : 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    double result = -1;
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        if (result < 0) {
            seen.append(buffer, static_cast<std::size_t>(n));
            if (seen.find(c.marker) != std::string::npos) {
                result = std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - start)
                             .count();
                seen.clear();
            }
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double minimum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    const int cpus = bench::allowedCpuCount();
    bool window = false;
    int rounds = 15;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            window = true;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    if (window && !std::getenv("DISPLAY")) {
        std::fprintf(stderr, "startup_bench: --window needs a display (try xvfb-run)\n");
        return 1;
    }
    const std::string frame = window ? "400x600" : "640x960";
    const std::string host = KIRO_BINARY_DIR "/java/kiro-host";
    const std::string launcher = KIRO_SOURCE_DIR "/kiro";
    // ./kiro uses this build, whose stamp the warm-up round leaves fresh.
    setenv("KIRO_BUILD_DIR", KIRO_BINARY_DIR, 1);
    std::vector<std::string> run = {"run", "--headless"};
    if (window) run = {"play"};
    std::vector<std::string> oneFrame = {"--frame", frame, "--seconds", "0.016", "--trace", "-"};

    std::vector<Contender> contenders;
    std::vector<std::string> bare = {KIRO_BARE_FIRST_FRAME, frame};
    if (window) bare.insert(bare.begin() + 1, "--window");
    contenders.push_back({"bare SDL2+GLES", bare, 1, "frame", {}});
    contenders.push_back({"JVM to Host.main", {host, "--no-such-option"}, 2, "kiro:", {}});
    std::vector<std::string> hostArgs = {host};
    hostArgs.insert(hostArgs.end(), run.begin(), run.end());
    hostArgs.insert(hostArgs.end(), oneFrame.begin(), oneFrame.end());
    contenders.push_back({"host", hostArgs, 1, "\"ev\":\"exit\"", {}});
    std::vector<std::string> launcherArgs = hostArgs;
    launcherArgs[0] = launcher;
    contenders.push_back({"./kiro", launcherArgs, 1, "\"ev\":\"exit\"", {}});

    // One warm-up round (file caches, the stamp), then the rounds, interleaved so a change
    // in the machine's load reaches every contender alike.
    for (int round = 0; round <= rounds; ++round) {
        for (Contender& c : contenders) {
            const double ms = timeToMarker(c);
            if (ms < 0) {
                std::fprintf(stderr, "startup_bench: %s never reached its first frame\n", c.name);
                return 1;
            }
            if (round > 0) c.millis.push_back(ms);
        }
    }

    std::printf("start-up to the first frame on %d CPU%s, %s, %s, %d rounds (ms)\n", cpus,
                cpus == 1 ? "" : "s", window ? "in a window" : "headless", frame.c_str(), rounds);
    std::printf("%-18s %8s %8s\n", "", "median", "min");
    for (const Contender& c : contenders)
        std::printf("%-18s %8.1f %8.1f\n", c.name, median(c.millis), minimum(c.millis));
    // Each round's own ratio and difference, so that a change in the machine's load
    // between rounds cancels out; their medians are the figures the targets are about.
    std::vector<double> ratios, withoutJvm, overheads;
    for (int i = 0; i < rounds; ++i) {
        const double bare = contenders[0].millis[i], jvm = contenders[1].millis[i];
        const double host = contenders[2].millis[i], launcher = contenders[3].millis[i];
        ratios.push_back(host / bare);
        withoutJvm.push_back((host - jvm) / bare);
        overheads.push_back(launcher - host);
    }
    const double ratio = median(ratios);
    const double overhead = median(overheads);
    std::printf("host / bare: %.2fx (target <= 2x)\n", ratio);
    std::printf("host without the JVM's start / bare: %.2fx\n", median(withoutJvm));
    std::printf("./kiro over the host: %+.1f ms (target <= 50 ms)\n", overhead);
    const char* where = window ? "a window (Xvfb)" : "headless";
    bench::printTarget(std::string("start-up host / bare SDL2+GLES, ") + where,
                       bench::format("%.2fx (%.0f / %.0f ms)", ratio, median(contenders[2].millis),
                                     median(contenders[0].millis)),
                       "<= 2x", ratio <= 2);
    bench::printTarget(std::string("start-up ./kiro over the host, ") + where,
                       bench::format("%+.0f ms", overhead), "<= 50 ms", overhead <= 50);
    return ratio <= 2 && overhead <= 50 ? 0 : 2;
}
