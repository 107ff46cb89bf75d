#pragma once

#include "core/PictureSource.h"
#include "core/straighten/Homography.h"

#include <cstdint>
#include <functional>

namespace zelmora {

// Where the new picture's rows go: the first byte of row `row`, which holds width * channels
// bytes.
using RowTarget = std::function<std::uint8_t*(std::int32_t row)>;

// The picture resampled through a mapping: each pixel (column, row) of a new picture of `width` x
// `height` takes the colour `source` shows at toSource.Map(column, row), interpolated bicubically
// (Catmull-Rom) from the 4 x 4 pixels around it, the picture's edge pixels repeated beyond it;
// where that point lies off the source picture (beyond its pixels' outer edges) the pixel is
// white. With 3 channels the pixels are R, G, B bytes; with 1 they are grey bytes, read from the
// red of a source whose pixels are all grey. The source is read a tile of the new picture at a
// time, each part of it about once; the mapping's denominator must keep its sign over the new
// picture (Straightening::ToOriginal makes sure it does).
void ResampleBicubic(const PictureSource& source, const Homography& toSource, std::int32_t width,
                     std::int32_t height, int channels, const RowTarget& target);

} // namespace zelmora
