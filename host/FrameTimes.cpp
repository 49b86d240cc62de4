#include "host/FrameTimes.h"

#include <GLES2/gl2.h>
#include <time.h>

namespace kiro {
namespace {

double clockMs(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

std::FILE* FrameTimes::file_ = nullptr;
bool FrameTimes::failed_ = false;
double FrameTimes::cpuStart_ = 0;
double FrameTimes::wallStart_ = 0;

bool FrameTimes::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    failed_ = false;
    if (!file_) return false;
    // Tab-separated, one line a frame; times in milliseconds.
    failed_ = std::fputs("frame\tt_ms\tcpu_ms\twall_ms\tgl_finish_ms\n", file_) < 0;
    return !failed_;
}

bool FrameTimes::isOpen() {
    return file_ != nullptr;
}

void FrameTimes::begin() {
    if (!file_) return;
    cpuStart_ = clockMs(CLOCK_THREAD_CPUTIME_ID);
    wallStart_ = clockMs(CLOCK_MONOTONIC);
}

void FrameTimes::end(long frame, long millis) {
    if (!file_) return;
    const double cpu = clockMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart_;
    const double wallEnd = clockMs(CLOCK_MONOTONIC);
    glFinish();
    const double finish = clockMs(CLOCK_MONOTONIC) - wallEnd;
    if (std::fprintf(file_, "%ld\t%ld\t%.3f\t%.3f\t%.3f\n", frame, millis, cpu,
                     wallEnd - wallStart_, finish) < 0)
        failed_ = true;
}

bool FrameTimes::close() {
    if (!file_) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace kiro
