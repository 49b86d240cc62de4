/*
 * Turns samples into one loudness figure. kWeighted() runs them through two Biquad filters in a
 * row, and integratedLoudness() averages the squared output over overlapping blocks and gates
 * those blocks twice, with lufs() converting a mean square to the scale of the thresholds.
 */
#include "Loudness.h"

#include <algorithm>
#include <cmath>

namespace {

// A biquad in direct form I; a = {1, a1, a2}.
struct Biquad {
    double b0, b1, b2, a1, a2;
    // The last two inputs and outputs. They carry over from sample to sample, so each signal needs
    // a fresh Biquad.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must be moved first, or x2 and y2 would get the new sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two stages of BS.1770's K-weighting, from their analogue parameters through the
// bilinear transform, so that any sample rate gets the filter that 48 kHz has in the
// standard's table.
std::vector<double> kWeighted(const std::vector<float>& x, int rate) {
    const double pi = 3.14159265358979323846;
    double k = std::tan(pi * 1681.974450955533 / rate);
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double q = 0.7071752369554196;
    double a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                 (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = highPass.step(shelf.step(x[i]));
    return y;
}

double lufs(double meanSquare) {
    // The floor keeps log10 away from 0; digital silence comes out near -201.
    return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-20));
}

}  // namespace

double integratedLoudness(const std::vector<float>& samples, int sampleRate) {
    if (samples.empty() || sampleRate <= 0) return -70;
    const std::vector<double> y = kWeighted(samples, sampleRate);
    const std::size_t block = std::min(y.size(), static_cast<std::size_t>(0.4 * sampleRate));
    // At 48 kHz a block is 19200 samples and the hop 4800. The minimum of 1 keeps the loop below
    // moving.
    const std::size_t hop = std::max<std::size_t>(1, block / 4);
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= y.size(); start += hop) {
        double sum = 0;
        for (std::size_t i = start; i < start + block; ++i) sum += y[i] * y[i];
        blocks.push_back(sum / block);
    }
    // Averages the mean squares, not the decibel values; 0 means that no block passed.
    auto gatedMean = [&](double threshold) {
        double sum = 0;
        int count = 0;
        for (double b : blocks) {
            if (lufs(b) > threshold) sum += b, ++count;
        }
        return count ? sum / count : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return -70;
    const double relative = gatedMean(lufs(absolute) - 10);
    return relative > 0 ? lufs(relative) : -70;
}
