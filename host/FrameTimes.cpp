/*
 * Measures each frame and writes it as one line of a tab-separated file. begin() stores the clock
 * readings that end() subtracts from; end() then waits for GL, counts the textures and writes. All
 * state is static, so one file is open at a time, and without one begin() and end() do nothing. A
 * failed write does not stop the run; it is remembered until close() reports it.
 */
#include "host/FrameTimes.h"

#include <GLES2/gl2.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace kiro {
namespace {

double clockMs(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    // Joins seconds and nanoseconds: 2 s and 500000000 ns give 2500 ms.
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Textures alive now and those of them the frame drew, in count and bytes of GL storage.
struct TextureCensus {
    long alive = 0, drawn = 0;
    double aliveBytes = 0, drawnBytes = 0;
};

TextureCensus takeCensus() {
    TextureCensus census;
    const std::vector<unsigned>& drawn = stage::Renderer::getInstance()->getDrawnTextures();
    for (stage::Texture2D* texture : stage::Texture2D::liveTextures()) {
        // RGBA4444 takes 2 bytes a pixel and every other format is counted as 4, so 640 x 960
        // comes to 1228800 or 2457600 bytes.
        const double bytesPerPixel =
            texture->getPixelFormat() == stage::Texture2D::PixelFormat::RGBA4444 ? 2 : 4;
        const double bytes = bytesPerPixel * texture->getPixelsWide() * texture->getPixelsHigh();
        ++census.alive;
        census.aliveBytes += bytes;
        // Name 0 is no GL texture, so such an entry counts as alive but not as drawn.
        if (texture->getName() != 0 &&
            std::find(drawn.begin(), drawn.end(), texture->getName()) != drawn.end()) {
            ++census.drawn;
            census.drawnBytes += bytes;
        }
    }
    return census;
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
    failed_ = std::fputs(
                  "frame\tt_ms\tcpu_ms\twall_ms\tgl_finish_ms\ttextures_alive\talive_bytes\t"
                  "textures_drawn\tdrawn_bytes\n",
                  file_) < 0;
    // takeCensus relies on this list; the renderer keeps it only while a file is open.
    stage::Renderer::getInstance()->setNotingDrawnTextures(true);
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
    // Taken once the frame's times are, so it costs the frame nothing it reports.
    const TextureCensus census = takeCensus();
    if (std::fprintf(file_, "%ld\t%ld\t%.3f\t%.3f\t%.3f\t%ld\t%.0f\t%ld\t%.0f\n", frame, millis,
                     cpu, wallEnd - wallStart_, finish, census.alive, census.aliveBytes,
                     census.drawn, census.drawnBytes) < 0)
        failed_ = true;
}

bool FrameTimes::close() {
    if (!file_) return !failed_;
    stage::Renderer::getInstance()->setNotingDrawnTextures(false);
    // Closing writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace kiro
