#pragma once

#include <QImage>
#include <QRect>

namespace platform {

// The pixels `target` of an image reduced by the factor numerator / denominator, between 1/2
// and 1, each the mean of the source pixels its area covers, weighted by how much of each it
// covers (to 1/256). Target pixel t covers source coordinates [t d / n, (t + 1) d / n); `source`
// holds the source pixels from `origin` on, every one that a target pixel covers. Each pixel
// depends on its own position alone, so that parts reduced apart fit together without a seam.
// Format_RGB32 in and out; a null image if there is no memory.
QImage AreaReduced(const QImage& source, QPoint origin, qint64 numerator, qint64 denominator,
                   const QRect& target);

} // namespace platform
