#pragma once

#include <cstddef>
#include <string>

namespace stage {

// Playing time of a sound file, read from its headers (WAV: RIFF chunks; MP3: the
// Xing/Info or VBRI frame count, else a walk over the frames, less the encoder delay
// and padding that LAME records). Any thread.
class SoundLength {
  public:
    // Seconds of audio in the file, or a negative value when it is missing or not a
    // WAV or MP3 file.
    static double ofFile(const std::string& path);
    // The same for a file already in memory.
    static double ofData(const unsigned char* data, size_t size);

  private:
    static double ofWav(const unsigned char* data, size_t size);
    static double ofMp3(const unsigned char* data, size_t size);
};

}  // namespace stage
