#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

// CPU time of the calling thread in milliseconds. GL rasterisation runs on the
// driver's own threads (llvmpipe) and is not counted.
inline double threadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Monotonic wall-clock time in milliseconds: with a glFinish before it is read, a frame's
// wall time holds the rasterisation and any wait for the CPUs the driver's threads share.
inline double wallMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct FrameStats {
    double median = 0, mean = 0, p95 = 0, max = 0;
};

inline FrameStats summarise(std::vector<double> samples) {
    FrameStats s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    s.median = samples[samples.size() / 2];
    s.p95 = samples[samples.size() * 95 / 100];
    s.max = samples.back();
    double sum = 0;
    for (double v : samples) sum += v;
    s.mean = sum / samples.size();
    return s;
}

}  // namespace bench
