/*
 * Decodes a whole file into memory through mpg123, which mixes to mono and trims the encoder's
 * silence. load() first narrows the accepted output to 16-bit mono, then opens the file and reads
 * until the end.
 */
#include "Mp3Decoder.h"

#include <mpg123.h>

#include <cstdint>

namespace {

// Frees the decoder on every way out of load(), early returns included.
struct Handle {
    mpg123_handle* mh = nullptr;
    ~Handle() {
        if (mh) {
            mpg123_close(mh);
            mpg123_delete(mh);
        }
    }
};

}  // namespace

bool DecodedSound::load(const std::string& path) {
    samples.clear();
    sampleRate = 0;
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    Handle h;
    int error = MPG123_OK;
    h.mh = mpg123_new(nullptr, &error);
    if (!h.mh) return false;
    mpg123_param(h.mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Mono 16-bit output at whatever rate the file has.
    mpg123_format_none(h.mh);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(h.mh, rate, MPG123_MONO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h.mh, path.c_str()) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h.mh, &rate, &channels, &encoding) != MPG123_OK) return false;
    std::int16_t buffer[4096];
    for (;;) {
        size_t done = 0;
        int status =
            mpg123_read(h.mh, reinterpret_cast<unsigned char*>(buffer), sizeof buffer, &done);
        // Samples are stored before the status is examined, so data delivered along with a final
        // status is kept.
        for (size_t i = 0; i < done / sizeof(std::int16_t); ++i)
            samples.push_back(buffer[i] / 32768.0f);
        if (status == MPG123_DONE) break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) return false;
    }
    // Set last: after a failed load the rate is still 0.
    sampleRate = static_cast<int>(rate);
    return !samples.empty();
}
