#pragma once

#include <vector>

// Loudness of a mono sound after ITU-R BS.1770 (the measure of EBU R128), in LUFS: the
// signal is K-weighted (a high shelf of +4 dB above about 1.7 kHz and a high-pass at
// 38 Hz, at the sound's own rate), its mean square taken over blocks of 400 ms that
// overlap by 75 %, and blocks below -70 LUFS, then those more than 10 LU below the mean
// of the rest, are left out. A sound shorter than one block is measured as one block of
// its own length: a 70 ms click counts at the loudness it has while it sounds, rather
// than at a tenth of it averaged over silence. -70 for silence.
double integratedLoudness(const std::vector<float>& samples, int sampleRate);
