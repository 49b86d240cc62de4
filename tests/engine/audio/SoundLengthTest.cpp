#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "AudioFixtures.h"
#include "engine/audio/simulated/SoundLength.h"

using namespace kirotest;
using stage::SoundLength;

TEST(SoundLength, WavLayouts) {
    struct Case {
        const char* name;
        WavOptions options;
        double seconds;
    };
    WavOptions mono;
    WavOptions stereo;
    stereo.rate = 44100;
    stereo.channels = 2;
    stereo.frames = 4410;
    WavOptions listChunk;
    listChunk.chunkBeforeData = true;
    WavOptions streamed;  // size field left open by a streaming writer
    streamed.declaredDataSize = 0xffffffffL;
    WavOptions zeroSize;
    zeroSize.declaredDataSize = 0;
    const Case cases[] = {
        {"mono 22050", mono, 0.5},
        {"stereo 44100", stereo, 0.1},
        {"odd chunk before data", listChunk, 0.5},
        {"open size counts the bytes present", streamed, 0.5},
        {"zero size counts the bytes present", zeroSize, 0.5},
    };
    for (const Case& c : cases) {
        std::string bytes = wavBytes(c.options);
        EXPECT_DOUBLE_EQ(
            SoundLength::ofData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
            c.seconds)
            << c.name;
    }
}

TEST(SoundLength, Mp3FromTagAndFromFrames) {
    // The tagged file records lame's delay and padding: exactly the encoded samples.
    EXPECT_DOUBLE_EQ(SoundLength::ofFile(fixture("tone.mp3")),
                     static_cast<double>(kToneSamples) / kToneRate);
    // Without a tag the frames are counted: whole frames of 576 samples, covering the
    // samples plus the encoder's delay.
    double cbr = SoundLength::ofFile(fixture("tone-cbr.mp3"));
    EXPECT_GE(cbr, static_cast<double>(kToneSamples) / kToneRate);
    EXPECT_LT(cbr, static_cast<double>(kToneSamples + 576 * 4) / kToneRate);
    EXPECT_DOUBLE_EQ(cbr * kToneRate / 576, std::floor(cbr * kToneRate / 576));
}

TEST(SoundLength, Mp3BehindId3v2Tag) {
    std::ifstream in(fixture("tone.mp3"), std::ios::binary);
    std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ID3v2.3 header with a synch-safe size of 300 bytes of padding.
    std::string tagged =
        std::string("ID3\x03\x00\x00\x00\x00\x02\x2c", 10) + std::string(300, '\0');
    tagged += mp3;
    EXPECT_DOUBLE_EQ(
        SoundLength::ofData(reinterpret_cast<const unsigned char*>(tagged.data()), tagged.size()),
        static_cast<double>(kToneSamples) / kToneRate);
}

TEST(SoundLength, UnreadableInputIsNegative) {
    TempDir dir;
    std::string text = dir.file("notes.mp3");
    writeFile(text, "this is not a sound file, only some text that is long enough");
    std::string cut = dir.file("cut.wav");
    writeFile(cut, wavBytes(WavOptions()).substr(0, 30));  // ends inside the fmt chunk
    EXPECT_LT(SoundLength::ofFile(text), 0);
    EXPECT_LT(SoundLength::ofFile(cut), 0);
    EXPECT_LT(SoundLength::ofFile(dir.file("missing.wav")), 0);
    EXPECT_LT(SoundLength::ofData(nullptr, 0), 0);
}

// Anything at a sound's path that is not a regular file counts as missing: a directory
// used to end the process with an uncaught stream exception, and a FIFO would block
// the reader for ever (no writer ever comes).
TEST(SoundLength, WhatIsNotARegularFileIsMissing) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("folder.mp3").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe.wav").c_str(), 0644), 0);
    for (const char* name : {"folder.mp3", "pipe.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_LT(SoundLength::ofFile(dir.file(name)), 0);
    }
}
