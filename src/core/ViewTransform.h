#pragma once

#include "core/ViewPixels.h"
#include "core/Zoom.h"

#include <cstdint>

namespace zelmora {

// A position on the picture view, in 64 bits: enlarged, a picture pixel of the 32-bit range lies
// beyond it.
struct ViewPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const ViewPoint&) const = default;
};

// The one mapping between picture pixels and the pixels of the picture view, at a zoom and a
// scroll position. Whatever draws on the view or asks what lies under a point of it goes through
// it, so that a click means the pixel it is drawn on at every zoom.
//
// View pixels are those of the view's whole surface, as large as the zoomed picture (the paint
// box inside the scrolled view); the scroll position is the view pixel at the top-left corner of
// the visible part. A view pixel shows the picture pixel under its centre,
// floor((v + 1/2) / zoom), and a picture pixel is drawn (a mark, a marker's line, a curve's
// sample) at the view pixel under its own centre, floor((p + 1/2) * zoom). At 100 % both are the
// identity and the visible part is the scroll offset alone. Enlarged, each picture pixel covers
// a block of view pixels that all show it; reduced, several picture pixels share a view pixel,
// which shows the one nearest its centre.
class ViewTransform {
public:
    // 100 %, not scrolled.
    ViewTransform() = default;
    ViewTransform(Zoom zoom, ViewPoint scroll) : zoom_(zoom), scroll_(scroll) {}

    Zoom Scale() const { return zoom_; }
    ViewPoint Scroll() const { return scroll_; }

    // The view pixel a picture pixel is drawn at.
    ViewPoint ToView(ViewPixel picture) const;
    // The picture pixel a view pixel shows, and so the one a click on it means; limited to the
    // 32-bit range.
    ViewPixel ToPicture(ViewPoint view) const;
    // Where a view pixel is seen in the visible part (the rulers beside it share its columns and
    // rows).
    ViewPoint ToVisible(ViewPoint view) const { return {view.x - scroll_.x, view.y - scroll_.y}; }

    // How many view pixels show a picture of this size across and down.
    ViewPoint ViewSize(std::int32_t pictureWidth, std::int32_t pictureHeight) const;
    // The picture pixels that the view pixels of the box show, as a box; it may reach past the
    // picture's edges, as the box may reach past the view's.
    PixelBox PictureShownIn(const PixelBox& view) const;
    // A box holding every picture pixel that is drawn at a view pixel within `reach` view pixels
    // of the view box (a mark reaching that far from its pixel then meets the box).
    PixelBox PictureDrawnNear(const PixelBox& view, int reach) const;
    // The picture pixels shown in the visible part of this size.
    PixelBox VisiblePicture(std::int32_t width, std::int32_t height) const;

private:
    // The picture coordinate a view coordinate shows, and the view coordinate a picture
    // coordinate is drawn at, along either axis.
    std::int64_t PictureAt(std::int64_t view) const;
    std::int64_t ViewAt(std::int64_t picture) const;

    Zoom zoom_;
    ViewPoint scroll_;
};

// A view coordinate as the drawing calls take it: limited to 2^30 either way, far outside any
// view, so that a shape drawn around it stays within 32 bits.
std::int32_t OnCanvas(std::int64_t coordinate);

} // namespace zelmora
