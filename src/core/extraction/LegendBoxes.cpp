#include "core/extraction/LegendBoxes.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

namespace {

// A box's sides are at least this long and at most this share of the frame's extent along them;
// its longer sides are at least kMinBoxLength long, and as long as kBoxClears times the room kept
// clear around the point: a legend holds a symbol and its text, not a symbol in another one.
constexpr std::int32_t kMinBoxSide = 12;
constexpr double kMinBoxLength = 40;
constexpr double kBoxClears = 6;
constexpr double kMaxBoxShare = 0.6;
// Each look takes at most this many lines across it as a side.
constexpr std::size_t kMaxSides = 16;
// Round corners: a side may end this many pixels short of the sides across it.
constexpr std::int32_t kCorner = 6;
// Pixels of at least this weight for the symbol's colour (and those of other colours) are drawn.
constexpr std::uint8_t kDrawnWeight = CurveColour::kFullWeight / 10;
// A line is followed over gaps of up to this many pixels.
constexpr std::int32_t kMaxGap = 2;

} // namespace

LegendBoxes::LegendBoxes(TraceTiles& tiles, const std::optional<PlotFrame>& frame)
    : tiles_(tiles), frame_(frame), width_(tiles.Width()), height_(tiles.Height()) {
    if (frame) {
        width_ = std::max(frame->topRight.column, frame->bottomRight.column) -
                 std::min(frame->topLeft.column, frame->bottomLeft.column);
        height_ = std::max(frame->bottomLeft.row, frame->bottomRight.row) -
                  std::min(frame->topLeft.row, frame->topRight.row);
    }
}

bool LegendBoxes::Inside(std::int32_t column, std::int32_t row) const {
    return tiles_.Inside(column, row) && (!frame_ || frame_->Contains(column, row, 0.5));
}

bool LegendBoxes::Drawn(std::int32_t column, std::int32_t row) {
    if (!tiles_.Inside(column, row)) {
        return false;
    }
    // A light grey frame around black symbols is a faint blend of their colour.
    return tiles_.Weight(column, row) >= kDrawnWeight;
}

bool LegendBoxes::Encloses(TracedPoint point, double clear) {
    for (const Box& box : boxes_) {
        if (point.column > box.left && point.column < box.right && point.row > box.top &&
            point.row < box.bottom) {
            return true;
        }
    }
    const auto column = std::int32_t(std::lround(point.column));
    const auto row = std::int32_t(std::lround(point.row));
    const auto past = std::int32_t(std::ceil(clear));
    const std::vector<Side> lefts = Look(column, row, -1, 0, past);
    if (lefts.empty()) {
        return false;
    }
    const std::vector<Side> rights = Look(column, row, 1, 0, past);
    if (rights.empty()) {
        return false;
    }
    const std::vector<Side> tops = Look(column, row, 0, -1, past);
    if (tops.empty()) {
        return false;
    }
    const std::vector<Side> bottoms = Look(column, row, 0, 1, past);
    auto reaches = [](const Side& side, double from, double to) {
        return side.from <= from + kCorner && side.to >= to - kCorner;
    };
    // The nearest four sides that make a box: a symbol or a letter on the way may show a straight
    // stretch that is no side.
    for (const Side& left : lefts) {
        for (const Side& right : rights) {
            for (const Side& top : tops) {
                for (const Side& bottom : bottoms) {
                    const double longer =
                        std::max(right.across - left.across, bottom.across - top.across);
                    if (longer >= std::max(kMinBoxLength, kBoxClears * clear) &&
                        reaches(left, top.across, bottom.across) &&
                        reaches(right, top.across, bottom.across) &&
                        reaches(top, left.across, right.across) &&
                        reaches(bottom, left.across, right.across)) {
                        boxes_.push_back({left.across, top.across, right.across, bottom.across});
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

std::vector<LegendBoxes::Side> LegendBoxes::Look(std::int32_t column, std::int32_t row,
                                                 std::int32_t dc, std::int32_t dr,
                                                 std::int32_t clear) {
    const bool vertical = dc != 0;
    // A side is at most `limit` long, and no farther from the point than a box is wide.
    const auto limit = std::int32_t(kMaxBoxShare * (vertical ? height_ : width_));
    const auto reach = std::int32_t(kMaxBoxShare * (vertical ? width_ : height_));
    std::vector<Side> sides;
    for (std::int32_t step = clear + 1; step <= reach && sides.size() < kMaxSides; ++step) {
        const std::int32_t c = column + dc * step;
        const std::int32_t r = row + dr * step;
        if (!tiles_.Inside(c, r)) {
            break;
        }
        if (!Drawn(c, r)) {
            continue;
        }
        if (!Inside(c, r)) {
            break;
        }
        const double across = vertical ? c : r;
        const std::int32_t along = vertical ? r : c;
        const bool known = std::any_of(long_.begin(), long_.end(), [&](const Side& side) {
            return side.vertical == vertical && std::abs(side.across - across) <= 1.5 &&
                   along >= side.from && along <= side.to;
        });
        if (known) {
            continue;
        }
        // Followed to its ends: a long line is kept whole, and not followed again.
        const Side side = LineThrough(c, r, vertical, vertical ? tiles_.Height() : tiles_.Width());
        const std::int32_t length = side.to - side.from;
        if (length > limit) {
            long_.push_back(side);
        } else if (length >= kMinBoxSide) {
            sides.push_back(side);
            // On past the line's width.
            while (Inside(column + dc * (step + 1), row + dr * (step + 1)) &&
                   Drawn(column + dc * (step + 1), row + dr * (step + 1))) {
                ++step;
            }
        }
    }
    return sides;
}

LegendBoxes::Side LegendBoxes::LineThrough(std::int32_t column, std::int32_t row, bool vertical,
                                           std::int32_t limit) {
    const std::int32_t start = vertical ? row : column;
    const std::int32_t across = vertical ? column : row;
    auto drawn = [&](std::int32_t along, std::int32_t at) {
        const std::int32_t c = vertical ? at : along;
        const std::int32_t r = vertical ? along : at;
        return Drawn(c, r);
    };
    Side side{vertical, double(across), start, start};
    for (const std::int32_t direction : {-1, 1}) {
        std::int32_t at = across;
        std::int32_t gap = 0;
        std::int32_t last = start;
        for (std::int32_t along = start + direction;
             gap <= kMaxGap && std::abs(along - start) <= limit; along += direction) {
            // The line may drift a pixel across (a scan turned a little).
            std::optional<std::int32_t> found;
            for (const std::int32_t a : {at, at - 1, at + 1}) {
                if (drawn(along, a)) {
                    found = a;
                    break;
                }
            }
            if (!found) {
                ++gap;
                continue;
            }
            at = *found;
            gap = 0;
            last = along;
        }
        (direction < 0 ? side.from : side.to) = last;
    }
    return side;
}

} // namespace zelmora
