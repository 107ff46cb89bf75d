#pragma once

#include "core/PictureSource.h"
#include "core/extraction/CurveColour.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zelmora {

inline const Rgb White{255, 255, 255};
inline const Rgb Red{255, 0, 0};
inline const Rgb HalfRed{255, 128, 128}; // an anti-aliased edge: half red, half white
inline const Rgb Grid{190, 190, 190};
inline const Rgb Black{0, 0, 0};

// A small RGB picture for the extraction tests, which counts the pixels read from it and checks
// that every read lies inside it.
class Raster {
public:
    Raster(std::int32_t width, std::int32_t height, Rgb paper = White);

    void Set(std::int32_t column, std::int32_t row, Rgb colour);
    void Row(std::int32_t row, std::int32_t from, std::int32_t to, Rgb colour);
    void Column(std::int32_t column, std::int32_t from, std::int32_t to, Rgb colour);
    // A straight line `width` pixels wide from (c0, r0) to (c1, r1): every pixel whose centre
    // lies within width / 2 of the segment.
    void Line(double c0, double r0, double c1, double r1, double width, Rgb colour);
    // A shape drawn anti-aliased over the pixels from (left, top) to (right, bottom): each pixel
    // blended with the colour by the share of it that `inside` covers, sampled 8 x 8 times.
    void Cover(const std::function<bool(double column, double row)>& inside, std::int32_t left,
               std::int32_t top, std::int32_t right, std::int32_t bottom, Rgb colour);

    PictureSource Source();

    std::int64_t pixelsRead = 0;

private:
    std::int32_t width_;
    std::int32_t height_;
    std::vector<Rgb> pixels_;
};

} // namespace zelmora
