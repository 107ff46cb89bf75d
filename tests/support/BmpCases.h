#pragma once

#include <QImage>
#include <QRgb>
#include <string>
#include <vector>

// A hand-made BMP file and what decoding it must give: a sound file's picture pixel for pixel, or
// a damaged file's reason. The table covers every header, depth and compression the decoder
// reads and each kind of damage it refuses; it is also the seed corpus of the BMP fuzz target.
struct BmpCase {
    std::string name;
    std::string file;
    // A sound file: the picture's form, its rows top row first and (Indexed8) its palette.
    QImage::Format format = QImage::Format_Invalid;
    std::vector<std::vector<QRgb>> rows;
    std::vector<QRgb> palette;
    // A refused file: the decoder's reason.
    std::string reason;
};

const std::vector<BmpCase>& BmpCases();
