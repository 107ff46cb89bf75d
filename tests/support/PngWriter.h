#pragma once

#include <string>

// A PNG file of any colour type, bit depth and interlace, written by libpng, of a pattern that
// takes many sample values (and every alpha, where there is one): the kinds of file other programs
// write, which Qt's writer does not (2-bit grey, a transparent colour, 16-bit grey, Adam7).
struct PngKind {
    int colourType = 2; // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int depth = 8;      // bits a sample
    bool transparentColour = false; // a tRNS chunk: the first pixel's grey or colour, or for a
                                    // palette alphas for its first entries
    bool interlaced = false;
    bool gamma = false; // a gAMA chunk of 1/2.2
    int width = 13;
    int height = 11;
    int paletteSize = 0; // 0: one entry for each index the depth can hold
    bool flat = false;   // every sample 0: a large picture in a small file
};

std::string PngFile(const PngKind& kind);
