/*
 * Keeps a picture as one row-major array of colours that the drawing methods overwrite or blend in
 * call order, so later shapes lie on top of earlier ones. Whole coordinates are pixel centres.
 * Tests draw first and then pass the result of Source to the code under test, which pulls runs of
 * pixels through a callback into the same array.
 */
#include "core/extraction/Raster.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace zelmora {

Raster::Raster(std::int32_t width, std::int32_t height, Rgb paper)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), paper) {}

// The index is not checked, so the position must lie inside the picture; Row and Column pass their
// ranges on unclipped, both ends included.
void Raster::Set(std::int32_t column, std::int32_t row, Rgb colour) {
    pixels_[std::size_t(row) * std::size_t(width_) + std::size_t(column)] = colour;
}

void Raster::Row(std::int32_t row, std::int32_t from, std::int32_t to, Rgb colour) {
    for (std::int32_t c = from; c <= to; ++c) {
        Set(c, row, colour);
    }
}

void Raster::Column(std::int32_t column, std::int32_t from, std::int32_t to, Rgb colour) {
    for (std::int32_t r = from; r <= to; ++r) {
        Set(column, r, colour);
    }
}

void Raster::Line(double c0, double r0, double c1, double r1, double width, Rgb colour) {
    const double dc = c1 - c0;
    const double dr = r1 - r0;
    const double length2 = dc * dc + dr * dr;
    // The box to scan is widened by the line's width and clipped to the picture, so a line may run
    // past the edges.
    const auto left = std::int32_t(std::max(0.0, std::floor(std::min(c0, c1) - width)));
    const auto right = std::int32_t(std::min(width_ - 1.0, std::ceil(std::max(c0, c1) + width)));
    const auto top = std::int32_t(std::max(0.0, std::floor(std::min(r0, r1) - width)));
    const auto bottom = std::int32_t(std::min(height_ - 1.0, std::ceil(std::max(r0, r1) + width)));
    for (std::int32_t r = top; r <= bottom; ++r) {
        for (std::int32_t c = left; c <= right; ++c) {
            // Clamping the projection to the segment makes the ends round. With width 3 along row
            // 20, the reach of 1.5 colours rows 19 to 21.
            const double t = std::clamp(((c - c0) * dc + (r - r0) * dr) / length2, 0.0, 1.0);
            if (std::hypot(c - (c0 + t * dc), r - (r0 + t * dr)) <= width / 2) {
                Set(c, r, colour);
            }
        }
    }
}

void Raster::Cover(const std::function<bool(double column, double row)>& inside, std::int32_t left,
                   std::int32_t top, std::int32_t right, std::int32_t bottom, Rgb colour) {
    constexpr int samples = 8;
    for (std::int32_t r = std::max(0, top); r <= std::min(height_ - 1, bottom); ++r) {
        for (std::int32_t c = std::max(0, left); c <= std::min(width_ - 1, right); ++c) {
            int covered = 0;
            for (int j = 0; j < samples; ++j) {
                for (int i = 0; i < samples; ++i) {
                    // Pixel c spans c - 0.5 to c + 0.5, so its samples run from c - 0.4375 to c +
                    // 0.4375.
                    covered += inside(c - 0.5 + (i + 0.5) / samples, r - 0.5 + (j + 0.5) / samples)
                                   ? 1
                                   : 0;
                }
            }
            if (covered == 0) {
                continue;
            }
            // Half cover, 32 of 64 samples, of red on white gives 127.5 for green and blue,
            // rounded to 128.
            const double a = double(covered) / (samples * samples);
            Rgb& p = pixels_[std::size_t(r) * std::size_t(width_) + std::size_t(c)];
            p = {std::int32_t(std::lround(a * colour.r + (1 - a) * p.r)),
                 std::int32_t(std::lround(a * colour.g + (1 - a) * p.g)),
                 std::int32_t(std::lround(a * colour.b + (1 - a) * p.b))};
        }
    }
}

PictureSource Raster::Source() {
    // The callback holds a pointer to this raster, which must outlive it; anything drawn later
    // shows in later reads.
    return {width_, height_,
            [this](std::int32_t row, std::int32_t column, std::int32_t count, std::uint8_t* rgb) {
                EXPECT_TRUE(row >= 0 && row < height_ && column >= 0 && count > 0 &&
                            column + count <= width_);
                pixelsRead += count;
                for (std::int32_t i = 0; i < count; ++i) {
                    const Rgb p =
                        pixels_[std::size_t(row) * std::size_t(width_) + std::size_t(column + i)];
                    rgb[3 * i] = std::uint8_t(p.r);
                    rgb[3 * i + 1] = std::uint8_t(p.g);
                    rgb[3 * i + 2] = std::uint8_t(p.b);
                }
            }};
}

} // namespace zelmora
