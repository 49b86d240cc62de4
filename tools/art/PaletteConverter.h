#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Stores the art as palette PNGs where they look the same as the truecolour pictures, and
// keeps truecolour where they do not. pngquant picks the palette; whether the result is
// faithful is measured here, as the PSNR of the palette picture against the truecolour one,
// both composited over black and over white (so a change of alpha at a sprite's edge counts
// as much as a change of colour, on whichever background shows it).
//
// Palette files are a third to a half of the truecolour ones, and the game decodes them in
// about half the time: one byte a pixel to inflate instead of three or four.
class PaletteConverter {
  public:
    // Below this PSNR a palette picture is not kept. 44 dB is a root-mean-square error of
    // 1.6 levels in 255 on both backgrounds: well below what the eye sees on flat-colour art
    // (the usual "visually lossless" mark for pictures is about 40 dB), and the floor of what
    // pngquant's quality 90 gives the thumbnail sheets, the art with the most colours.
    static constexpr double kMinPsnr = 44.0;

    // What happened to one file.
    struct Outcome {
        bool palette = false;  // stored as a palette PNG
        double psnr = 0;       // of the palette picture; 0 when pngquant gave none
        std::size_t truecolourBytes = 0;
        std::size_t storedBytes = 0;
    };

    // `path` holds the truecolour PNG of `rgba` (straight RGBA, width x height). Replaces it
    // with its palette form when pngquant finds one that is smaller and at least kMinPsnr.
    // False, with a message on stderr, when pngquant cannot be run or a file cannot be read
    // or written; the truecolour file is then left in place.
    static bool convert(const std::string& path, const std::vector<unsigned char>& rgba, int width,
                        int height, Outcome& outcome);

    // PSNR in dB of picture b against picture a (straight RGBA, same size): the lower of the
    // two over black and over white. Infinity when they look exactly alike.
    static double compositePsnr(const std::vector<unsigned char>& a,
                                const std::vector<unsigned char>& b, int width, int height);

    // Prints, once every picture is written, how many files became palette PNGs, the lowest
    // PSNR kept, and each file left in truecolour.
    static void printSummary();
};
