#pragma once

#include "core/ViewTransform.h"
#include "core/extraction/PlotFrame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zelmora {

// The four corners of a straightening as handles on the picture: found with the plot frame, or
// placed one by one by hand, then dragged or moved by the keyboard onto the frame's true corners.
// Every corner stays on the picture.
class CornerHandles {
public:
    // How far from a handle's place on the view (in view pixels) a press takes it.
    static constexpr int kHitRadius = 6;

    // No corner yet, on a picture of this size: they are placed by hand.
    CornerHandles(std::int32_t width, std::int32_t height);
    // The corners found: top left, top right, bottom right, bottom left.
    CornerHandles(const std::array<FramePoint, 4>& corners, std::int32_t width,
                  std::int32_t height);

    std::size_t Count() const { return count_; }
    bool Complete() const { return count_ == corners_.size(); }
    // The first Count() are placed; once all are, top left, top right, bottom right, bottom left.
    const std::array<FramePoint, 4>& Corners() const { return corners_; }
    // Places the next corner; with the last they are put in order (Straightening::InOrder).
    void Place(FramePoint at);

    // The picture pixel a placed handle is drawn at: its corner's nearest.
    ViewPixel Pixel(std::size_t handle) const;
    // The placed handle nearest the view point within kHitRadius of where the view draws it.
    std::optional<std::size_t> HandleAt(const ViewTransform& view, ViewPoint at) const;
    void Move(std::size_t handle, FramePoint to);

    // The handle the keyboard moves: none at first; once all are placed, the next or the previous
    // one in the corners' order, round and round.
    std::optional<std::size_t> Picked() const { return picked_; }
    void Pick(std::size_t handle) { picked_ = handle; }
    void PickNext();
    void PickPrevious();
    // Moves the picked handle, if any, by (columns, rows).
    void MovePicked(double columns, double rows);

private:
    FramePoint OnPicture(FramePoint p) const;

    std::int32_t width_;
    std::int32_t height_;
    std::array<FramePoint, 4> corners_{};
    std::size_t count_ = 0;
    std::optional<std::size_t> picked_;
};

} // namespace zelmora
