/*
 * Inverts the step's mapping and draws the new picture by bicubic resampling of the original;
 * failure leaves by exception, so a caller never gets a half-made picture.
 */
#include "StraightenedPicture.h"

#include "PictureRgbSource.h"

#include "core/Exception.h"
#include "core/straighten/Resampling.h"
#include "platform/TPicture.h"

#include <QImage>

std::unique_ptr<TPicture> app::StraightenedPicture(const TPicture& original,
                                                   const zelmora::Straightening& step,
                                                   const QString& picture) {
    const std::optional<zelmora::Homography> toOriginal = step.ToOriginal();
    if (!toOriginal) {
        throw zelmora::Exception("A kép nem egyenesíthető ki: a négy sarok nem alkot keretet.");
    }
    const bool grey = original.IsGrey();
    auto straightened = std::make_unique<TPicture>();
    straightened->LoadDrawn(
        step.width, step.height, grey,
        [&](QImage& pixels) {
            // One channel for grey, else three. Rows are fetched through scanLine because QImage
            // pads each to a multiple of 4 bytes: a grey row of 5 pixels takes 8.
            zelmora::ResampleBicubic(app::PictureRgbSource(original), *toOriginal, step.width,
                                     step.height, grey ? 1 : 3,
                                     [&pixels](std::int32_t row) { return pixels.scanLine(row); });
        },
        picture);
    return straightened;
}
