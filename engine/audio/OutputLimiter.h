#pragma once

#include <cstddef>
#include <cstdint>

namespace stage {

// The last stage of the game's sound output. The mixer adds its sources at half their
// volume, so that their sum has room below full scale; this stage brings the sum back up
// and, where it would still pass the ceiling, turns the gain down at once and lets it come
// back smoothly. So no output sample ever reaches full scale, however many sounds coincide.
class OutputLimiter {
  public:
    // The share of their volume at which the mixer adds the sources.
    static constexpr float kHeadroom = 0.5f;
    // Highest output level, as a share of full scale (-1 dBFS).
    static constexpr float kCeiling = 0.89f;

    // `sampleRate` in frames per second, `channels` samples per frame.
    OutputLimiter(int sampleRate, int channels);

    // Limits interleaved 16-bit samples in place.
    void process(std::int16_t* samples, std::size_t count);
    // The gain applied to the last frame (1 when nothing is being limited).
    float gain() const { return gain_; }

  private:
    int channels_;
    float release_;  // share of the way back to 1 per frame
    float gain_ = 1.0f;
};

}  // namespace stage
