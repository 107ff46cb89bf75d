#pragma once

#include "core/extraction/PlotFrame.h"
#include "core/straighten/Homography.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zelmora {

// A straightening of the picture: the plot frame's four corners as the picture shows them (a
// rotated scan, a photographed page) and the picture it is resampled into, where the frame is an
// upright rectangle of about its own size. Everything that decides the new picture's pixels is
// here, so that a kept step redoes exactly the same picture.
struct Straightening {
    // Corners whose rectangle fits them this closely (in picture pixels, at every corner) are
    // taken as a rotation of it, and the picture is turned rather than warped.
    static constexpr double kRotationTolerance = 1.5;
    // The new picture holds what the old one shows around the frame, up to this share of the
    // frame's width and height beyond each side.
    static constexpr double kMarginShare = 0.5;
    // A frame side shorter than this (in pixels) gives no straightening.
    static constexpr double kLeastSide = 8;

    // In the original picture: top left, top right, bottom right, bottom left.
    std::array<FramePoint, 4> corners;
    // Where the frame lies in the new picture: its sides run along columns left and right and
    // rows top and bottom, its top-left corner at pixel (left, top), its bottom-right one at
    // (right, bottom).
    struct Upright {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };
    Upright frame;
    // The new picture's size.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Turned (a similarity) rather than warped (a projective mapping).
    bool rotation = false;

    // The straightening of a picture of this size that makes an upright rectangle of the corners
    // (in the order of `corners`); nothing when they make no frame: a side shorter than
    // kLeastSide, a quadrilateral that is not convex or runs the other way round, or a warp that
    // would take part of the new picture to infinity.
    static std::optional<Straightening> Plan(const std::array<FramePoint, 4>& corners,
                                             std::int32_t pictureWidth, std::int32_t pictureHeight);
    // Four corners in any order, as top left, top right, bottom right and bottom left: by their
    // direction from their centre.
    static std::array<FramePoint, 4> InOrder(std::array<FramePoint, 4> corners);

    // The mapping from the new picture's pixels to the old one's, and back; nothing for a step
    // that cannot be redone (a damaged record of one): corners without a mapping, or a new
    // picture that reaches where the mapping goes to infinity.
    std::optional<Homography> ToOriginal() const;
    std::optional<Homography> ToStraightened() const;

    // The four markers (x minimum, x maximum, y minimum, y maximum; -1 while unset) carried into
    // the new picture: an x marker's column where it crosses the frame's bottom side, along which
    // the x axis is read, a y marker's row where it crosses the left side; whole pixels inside the
    // new picture. And back into the old picture, of the size given, the same way.
    std::array<std::int32_t, 4>
    MarkersToStraightened(const std::array<std::int32_t, 4>& markers) const;
    std::array<std::int32_t, 4> MarkersToOriginal(const std::array<std::int32_t, 4>& markers,
                                                  std::int32_t pictureWidth,
                                                  std::int32_t pictureHeight) const;
};

} // namespace zelmora
