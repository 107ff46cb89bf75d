/*
 * Keeps up to four corner points, clamped to the picture, and lets a pointer or the keyboard
 * change them. Place fills the array from the front, and Move is the one way a placed corner
 * changes afterwards, for MovePicked too. Handles are plain indexes into that array.
 */
#include "core/straighten/CornerHandles.h"

#include "core/straighten/Straightening.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

CornerHandles::CornerHandles(std::int32_t width, std::int32_t height)
    : width_(width), height_(height) {}

CornerHandles::CornerHandles(const std::array<FramePoint, 4>& corners, std::int32_t width,
                             std::int32_t height)
    : width_(width), height_(height), count_(corners.size()) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        corners_[i] = OnPicture(corners[i]);
    }
}

FramePoint CornerHandles::OnPicture(FramePoint p) const {
    // The inner max keeps the upper bound from falling below 0 for an empty picture, which
    // std::clamp does not allow.
    return {std::clamp(p.column, 0.0, std::max(0.0, width_ - 1.0)),
            std::clamp(p.row, 0.0, std::max(0.0, height_ - 1.0))};
}

void CornerHandles::Place(FramePoint at) {
    if (Complete()) {
        return;
    }
    corners_[count_++] = OnPicture(at);
    if (Complete()) {
        // Sorting can change the index of corners placed earlier, so an index taken before the
        // last Place may name another corner after it.
        corners_ = Straightening::InOrder(corners_);
    }
}

ViewPixel CornerHandles::Pixel(std::size_t handle) const {
    return {std::int32_t(std::lround(corners_[handle].column)),
            std::int32_t(std::lround(corners_[handle].row))};
}

std::optional<std::size_t> CornerHandles::HandleAt(const ViewTransform& view, ViewPoint at) const {
    std::optional<std::size_t> nearest;
    std::int64_t nearestDistance = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const ViewPoint drawn = view.ToView(Pixel(i));
        const std::int64_t dx = drawn.x - at.x;
        const std::int64_t dy = drawn.y - at.y;
        const std::int64_t distance = dx * dx + dy * dy;
        // Squared distances avoid a root: an offset of (4, 4) gives 32 and hits within 36, (5, 4)
        // gives 41 and misses. On a tie the lower index wins.
        if (distance <= std::int64_t{kHitRadius} * kHitRadius &&
            (!nearest || distance < nearestDistance)) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void CornerHandles::Move(std::size_t handle, FramePoint to) {
    // The corners are not sorted again, so a handle keeps its index while dragged past another.
    // The index is not checked.
    corners_[handle] = OnPicture(to);
}

void CornerHandles::PickNext() {
    if (!Complete()) {
        return;
    }
    picked_ = picked_ ? (*picked_ + 1) % count_ : 0;
}

void CornerHandles::PickPrevious() {
    if (!Complete()) {
        return;
    }
    // Adding count_ first keeps the unsigned index from dropping below 0: from 0, (0 + 4 - 1) % 4
    // = 3.
    picked_ = picked_ ? (*picked_ + count_ - 1) % count_ : count_ - 1;
}

void CornerHandles::MovePicked(double columns, double rows) {
    if (picked_) {
        const FramePoint p = corners_[*picked_];
        Move(*picked_, {p.column + columns, p.row + rows});
    }
}

} // namespace zelmora
