#include "engine/audio/OutputLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace stage {

namespace {

// The gain recovers with a time constant of 60 ms: quick enough not to be heard as a dip,
// slow enough not to ripple on a loud low note.
constexpr float kReleaseSeconds = 0.06f;

}  // namespace

OutputLimiter::OutputLimiter(int sampleRate, int channels)
    : channels_(std::max(1, channels)),
      release_(1.0f -
               std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))) {}

void OutputLimiter::process(std::int16_t* samples, std::size_t count) {
    const float makeup = 1.0f / kHeadroom;
    const float ceiling = std::floor(kCeiling * 32767.0f);
    for (std::size_t frame = 0; frame + channels_ <= count; frame += channels_) {
        int peak = 0;
        for (int c = 0; c < channels_; ++c)
            peak = std::max(peak, std::abs(int{samples[frame + c]}));
        const float loud = static_cast<float>(peak) * makeup;
        const float needed = loud > ceiling ? ceiling / loud : 1.0f;
        if (needed < gain_) {
            gain_ = needed;
        } else {
            gain_ = std::min(needed, gain_ + (1.0f - gain_) * release_);
        }
        const float scale = makeup * gain_;
        for (int c = 0; c < channels_; ++c) {
            float out = static_cast<float>(samples[frame + c]) * scale;
            samples[frame + c] =
                static_cast<std::int16_t>(std::lround(std::clamp(out, -ceiling, ceiling)));
        }
    }
}

}  // namespace stage
