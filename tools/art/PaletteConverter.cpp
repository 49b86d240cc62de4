/*
 * Tries to replace a truecolour PNG with a palette one and keeps the original when the result is
 * not good or small enough. convert has pngquant write a candidate beside the file, decodes it,
 * measures it against the caller's pixels and renames it over the original if it passes. Its
 * result goes into a tally shared by the whole process, which printSummary reads, so the summary
 * belongs after the last conversion. Rejection of a candidate is a normal result; only a failure
 * to run, read or replace returns false.
 */
#include "tools/art/PaletteConverter.h"

#include <spawn.h>
#include <spng.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// Handed to posix_spawnp so that pngquant runs with this process's environment.
extern char** environ;

namespace {

// pngquant's exit codes for "no file written": the result would not be small enough, or it
// would fall below the quality floor.
constexpr int kPngquantNotSmaller = 98;
constexpr int kPngquantQualityTooLow = 99;

// Running totals over the files convert finishes. worstPsnr starts at infinity so that the first
// finite value replaces it.
struct Tally {
    int palette = 0;
    double worstPsnr = std::numeric_limits<double>::infinity();
    std::string worstFile;
    std::vector<std::string> truecolour;  // "file (why)"
    std::size_t truecolourBytes = 0, storedBytes = 0;
};

// Created on first use and shared by later calls. Updates take no lock, so conversions must not
// run at the same time.
Tally& tally() {
    static Tally t;
    return t;
}

std::string baseName(const std::string& path) {
    // "a/b.png" gives "b.png", and a path without a slash is returned whole.
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns -1 when the file cannot be examined, which keeps failure distinct from an empty file.
long fileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Runs pngquant on `in`, writing `out`; its exit code, or -1 when it could not be run.
// No shell: the paths go to pngquant as they are.
int runPngquant(const std::string& in, const std::string& out) {
    // Quality 90 to 100 and no dithering: the art is flat colour with antialiased edges,
    // where error diffusion only scatters noise over the flat parts (it looked grainy on the
    // thumbnails and made the files a third larger, for a lower PSNR). --strip keeps the
    // file free of metadata, so the same pixels give the same bytes.
    std::vector<std::string> args = {
        "pngquant", "--quality=90-100", "--speed",  "1", "--nofs", "--strip",
        "--force",  "--skip-if-larger", "--output", out, "--",     in};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change or go away before the
    // spawn. The null added below ends the list.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "pngquant", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, so it is repeated on EINTR. The candidate is complete only
    // once pngquant has exited.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A process ended by a signal has no exit code and is reported as -1, like one that could not
    // be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Decodes a PNG file to straight RGBA, a palette's transparency included.
bool decodeRgba(const std::string& path, std::vector<unsigned char>& rgba, int& width,
                int& height) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    spng_ctx* ctx = spng_ctx_new(0);
    spng_ihdr ihdr{};
    std::size_t size = 0;
    // The chain stops at the first failure. The file must be set before the header is read, and
    // the decoded size sets how large the buffer is before decoding.
    bool ok = ctx && spng_set_png_file(ctx, file) == 0 && spng_get_ihdr(ctx, &ihdr) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        rgba.assign(size, 0);
        // SPNG_DECODE_TRNS applies the palette's alpha entries. Without it transparent pixels
        // would come out opaque and the comparison would be wrong.
        ok = spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
        width = static_cast<int>(ihdr.width);
        height = static_cast<int>(ihdr.height);
    }
    if (ctx) spng_ctx_free(ctx);
    std::fclose(file);
    return ok;
}

}  // namespace

// Both buffers must hold width * height * 4 bytes. One opaque pixel of grey 100 against grey 103
// gives a mean squared error of 9 and about 38.6 dB, which is below kMinPsnr.
double PaletteConverter::compositePsnr(const std::vector<unsigned char>& a,
                                       const std::vector<unsigned char>& b, int width, int height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    double worst = std::numeric_limits<double>::infinity();
    // One background can hide a difference: white at alpha 255 and white at alpha 128 look the
    // same over white, but are 255 and 128 over black.
    for (double background : {0.0, 255.0}) {
        double squares = 0;
        for (std::size_t i = 0; i < pixels; ++i) {
            const unsigned char* p = &a[i * 4];
            const unsigned char* q = &b[i * 4];
            const double pa = p[3] / 255.0, qa = q[3] / 255.0;
            for (int c = 0; c < 3; ++c) {
                double d =
                    (p[c] * pa + background * (1 - pa)) - (q[c] * qa + background * (1 - qa));
                squares += d * d;
            }
        }
        // Equal pictures would divide by zero here, so they leave the result at infinity.
        if (squares > 0) {
            double mse = squares / (3.0 * static_cast<double>(pixels));
            worst = std::min(worst, 10 * std::log10(255.0 * 255.0 / mse));
        }
    }
    return worst;
}

bool PaletteConverter::convert(const std::string& path, const std::vector<unsigned char>& rgba,
                               int width, int height, Outcome& outcome) {
    outcome = Outcome{};
    const long truecolourBytes = fileSize(path);
    if (truecolourBytes < 0) return false;
    // Both sizes start equal, so a file that stays truecolour already has the right stored size.
    outcome.truecolourBytes = outcome.storedBytes = static_cast<std::size_t>(truecolourBytes);

    // Being in the same directory keeps the candidate on the same file system, which rename needs
    // to replace the original in one step.
    const std::string candidate = path + ".palette";
    // Clears a leftover from an earlier run, so that it cannot be taken for this run's output.
    std::remove(candidate.c_str());
    const int code = runPngquant(path, candidate);
    std::string why;
    // Codes 98 and 99 mean that pngquant ran and declined, so the truecolour file stays and the
    // call still succeeds. Any other non-zero code, including -1, is a failure.
    if (code == kPngquantNotSmaller) {
        why = "not smaller as a palette";
    } else if (code == kPngquantQualityTooLow) {
        why = "below pngquant's quality floor";
    } else if (code != 0) {
        std::fprintf(stderr,
                     "kiro_art: could not run pngquant on %s (is it installed? "
                     "KIRO_WITH_TOOLS=1 tools/install-deps.sh)\n",
                     path.c_str());
        std::remove(candidate.c_str());
        return false;
    } else {
        std::vector<unsigned char> palette;
        int w = 0, h = 0;
        // The size check also protects the comparison, which indexes both buffers by the same
        // width and height.
        if (!decodeRgba(candidate, palette, w, h) || w != width || h != height) {
            std::fprintf(stderr, "kiro_art: pngquant wrote no readable picture for %s\n",
                         path.c_str());
            std::remove(candidate.c_str());
            return false;
        }
        outcome.psnr = compositePsnr(rgba, palette, width, height);
        const long paletteBytes = fileSize(candidate);
        // Fidelity is tested before size, so a candidate failing both is listed with its PSNR. One
        // of equal size is rejected too, since it saves nothing.
        if (outcome.psnr < kMinPsnr) {
            char text[64];
            std::snprintf(text, sizeof text, "%.1f dB as a palette", outcome.psnr);
            why = text;
        } else if (paletteBytes < 0 || paletteBytes >= truecolourBytes) {
            why = "not smaller as a palette";
        } else if (std::rename(candidate.c_str(), path.c_str()) != 0) {
            std::fprintf(stderr, "kiro_art: cannot replace %s: %s\n", path.c_str(),
                         std::strerror(errno));
            std::remove(candidate.c_str());
            return false;
        } else {
            outcome.palette = true;
            outcome.storedBytes = static_cast<std::size_t>(paletteBytes);
        }
    }
    // Removes a rejected candidate. After a successful rename nothing has this name any more, and
    // the call has no effect.
    std::remove(candidate.c_str());

    // The error paths have returned by now, so failed files are not counted.
    Tally& t = tally();
    t.truecolourBytes += outcome.truecolourBytes;
    t.storedBytes += outcome.storedBytes;
    if (outcome.palette) {
        ++t.palette;
        // The strict comparison keeps the first file among equals. A palette picture that matches
        // exactly has an infinite PSNR and does not set worstFile.
        if (outcome.psnr < t.worstPsnr) t.worstPsnr = outcome.psnr, t.worstFile = baseName(path);
    } else {
        t.truecolour.push_back(baseName(path) + " (" + why + ")");
    }
    return true;
}

void PaletteConverter::printSummary() {
    const Tally& t = tally();
    std::printf(
        "kiro_art: %d palette PNGs, lowest %.2f dB (%s); %zu truecolour; %zu -> %zu bytes\n",
        t.palette, t.worstPsnr, t.worstFile.c_str(), t.truecolour.size(), t.truecolourBytes,
        t.storedBytes);
    // Lists each file kept in truecolour with the reason convert recorded for it.
    for (const std::string& file : t.truecolour) std::printf("  truecolour: %s\n", file.c_str());
}
