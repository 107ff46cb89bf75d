#include "core/ViewTransform.h"

#include <algorithm>
#include <limits>

namespace zelmora {

namespace {

// a / b rounded towards minus infinity, for b > 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return q * b > a ? q - 1 : q;
}

std::int32_t Narrow(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// With zoom n / d: the picture coordinate floor((2v + 1) d / 2n) and the view coordinate
// floor((2p + 1) n / 2d). The terms are at most 2^20 and the coordinates within the 32-bit range
// times the zoom, so the products fit in 64 bits.
std::int64_t ViewTransform::PictureAt(std::int64_t view) const {
    return FloorDivide((2 * view + 1) * zoom_.Denominator(), 2 * zoom_.Numerator());
}

std::int64_t ViewTransform::ViewAt(std::int64_t picture) const {
    return FloorDivide((2 * picture + 1) * zoom_.Numerator(), 2 * zoom_.Denominator());
}

ViewPoint ViewTransform::ToView(ViewPixel picture) const {
    return {ViewAt(picture.column), ViewAt(picture.row)};
}

ViewPixel ViewTransform::ToPicture(ViewPoint view) const {
    return {Narrow(PictureAt(view.x)), Narrow(PictureAt(view.y))};
}

ViewPoint ViewTransform::ViewSize(std::int32_t pictureWidth, std::int32_t pictureHeight) const {
    // The view pixels v >= 0 that show a picture pixel below the size: those with
    // (2v + 1) d < 2 size n, as many as the least v that does not.
    auto size = [this](std::int32_t pictureSize) -> std::int64_t {
        if (pictureSize <= 0) {
            return 0;
        }
        const std::int64_t n = zoom_.Numerator();
        const std::int64_t d = zoom_.Denominator();
        return FloorDivide(2 * std::int64_t{pictureSize} * n + d - 1, 2 * d);
    };
    return {size(pictureWidth), size(pictureHeight)};
}

PixelBox ViewTransform::PictureShownIn(const PixelBox& view) const {
    if (view.right <= view.left || view.bottom <= view.top) {
        return {};
    }
    return {Narrow(PictureAt(view.left)), Narrow(PictureAt(view.top)),
            Narrow(PictureAt(std::int64_t{view.right} - 1) + 1),
            Narrow(PictureAt(std::int64_t{view.bottom} - 1) + 1)};
}

PixelBox ViewTransform::PictureDrawnNear(const PixelBox& view, int reach) const {
    if (view.right <= view.left || view.bottom <= view.top) {
        return {};
    }
    // A pixel is drawn at the view pixel under its centre, which shows that pixel or, reduced,
    // one at most half a view pixel's width (d / 2n picture pixels, rounded up) beside it.
    const std::int64_t margin =
        FloorDivide(zoom_.Denominator() + 2 * zoom_.Numerator() - 1, 2 * zoom_.Numerator());
    return {Narrow(PictureAt(std::int64_t{view.left} - reach) - margin),
            Narrow(PictureAt(std::int64_t{view.top} - reach) - margin),
            Narrow(PictureAt(std::int64_t{view.right} - 1 + reach) + 1 + margin),
            Narrow(PictureAt(std::int64_t{view.bottom} - 1 + reach) + 1 + margin)};
}

PixelBox ViewTransform::VisiblePicture(std::int32_t width, std::int32_t height) const {
    if (width <= 0 || height <= 0) {
        return {};
    }
    return PictureShownIn({Narrow(scroll_.x), Narrow(scroll_.y), Narrow(scroll_.x + width),
                           Narrow(scroll_.y + height)});
}

std::int32_t OnCanvas(std::int64_t coordinate) {
    constexpr std::int64_t kFar = std::int64_t{1} << 30;
    return static_cast<std::int32_t>(std::clamp(coordinate, -kFar, kFar));
}

} // namespace zelmora
