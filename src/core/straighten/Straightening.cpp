#include "core/straighten/Straightening.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelmora {

namespace {

// The new picture's sides stay far inside the 32-bit range; a picture may not be larger anyway.
constexpr double kMostSide = double(std::int32_t{1} << 24);

double Distance(FramePoint p, FramePoint q) {
    return std::hypot(p.column - q.column, p.row - q.row);
}

// The turn from edge p->q to edge q->r: positive where it bends clockwise on the screen (rows
// grow downwards), as a frame listed from its top-left corner does at every corner.
double Turn(FramePoint p, FramePoint q, FramePoint r) {
    return (q.column - p.column) * (r.row - q.row) - (q.row - p.row) * (r.column - q.column);
}

bool MakesFrame(const std::array<FramePoint, 4>& c) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (!std::isfinite(c[i].column) || !std::isfinite(c[i].row) ||
            !(Distance(c[i], c[(i + 1) % 4]) >= Straightening::kLeastSide) ||
            !(Turn(c[i], c[(i + 1) % 4], c[(i + 2) % 4]) > 0)) {
            return false;
        }
    }
    return true;
}

std::array<FramePoint, 4> Rectangle(double left, double top, double right, double bottom) {
    return {FramePoint{left, top}, FramePoint{right, top}, FramePoint{right, bottom},
            FramePoint{left, bottom}};
}

// The point of the line through p and q at `along` in one coordinate (the column, or the row).
FramePoint OnLineAt(FramePoint p, FramePoint q, double along, bool byColumn) {
    const double from = byColumn ? p.column : p.row;
    const double to = byColumn ? q.column : q.row;
    // A side nearly across the marker's line (no sound frame has one) is taken at its middle.
    const double t = std::abs(to - from) >= 1 ? (along - from) / (to - from) : 0.5;
    return {p.column + t * (q.column - p.column), p.row + t * (q.row - p.row)};
}

// The four markers through the mapping: the x markers' columns at the points of the side
// `xSide` (two points), the y markers' rows at those of `ySide`; whole pixels up to `last`.
std::array<std::int32_t, 4> Carried(const std::array<std::int32_t, 4>& markers,
                                    const Homography& mapping,
                                    const std::array<FramePoint, 2>& xSide,
                                    const std::array<FramePoint, 2>& ySide, FramePoint last) {
    std::array<std::int32_t, 4> carried = markers;
    for (std::size_t i = 0; i < 4; ++i) {
        if (markers[i] < 0) {
            continue;
        }
        const bool x = i < 2;
        const std::array<FramePoint, 2>& side = x ? xSide : ySide;
        const FramePoint p = mapping.Map(OnLineAt(side[0], side[1], markers[i], x));
        const double at = std::round(x ? p.column : p.row);
        carried[i] = std::int32_t(std::clamp(at, 0.0, x ? last.column : last.row));
    }
    return carried;
}

struct Span {
    double least = std::numeric_limits<double>::infinity();
    double most = -std::numeric_limits<double>::infinity();

    void Take(double value) {
        least = std::min(least, value);
        most = std::max(most, value);
    }
};

} // namespace

std::optional<Straightening> Straightening::Plan(const std::array<FramePoint, 4>& corners,
                                                 std::int32_t pictureWidth,
                                                 std::int32_t pictureHeight) {
    if (!MakesFrame(corners) || pictureWidth <= 0 || pictureHeight <= 0) {
        return std::nullopt;
    }
    const double width =
        std::round((Distance(corners[0], corners[1]) + Distance(corners[3], corners[2])) / 2);
    const double height =
        std::round((Distance(corners[0], corners[3]) + Distance(corners[1], corners[2])) / 2);
    if (!(width <= kMostSide && height <= kMostSide)) {
        return std::nullopt;
    }
    // The frame as an upright rectangle with its top-left corner at (0, 0), first.
    const std::array<FramePoint, 4> upright = Rectangle(0, 0, width, height);
    const Homography turn = Homography::Similarity(upright, corners);
    double misfit = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        misfit = std::max(misfit, Distance(turn.Map(upright[i]), corners[i]));
    }
    const bool rotation = misfit <= kRotationTolerance;
    const std::optional<Homography> toOriginal =
        rotation ? turn : Homography::Through(upright, corners);
    const std::optional<Homography> toUpright = toOriginal ? toOriginal->Inverse() : std::nullopt;
    if (!toUpright) {
        return std::nullopt;
    }
    // The new picture takes in what the old one shows (its outer pixel edges mapped), within
    // kMarginShare of the frame around it, and the frame itself.
    Span columns;
    Span rows;
    columns.Take(0);
    columns.Take(width);
    rows.Take(0);
    rows.Take(height);
    const double side = toUpright->Denominator(corners[0]);
    const std::array<FramePoint, 4> edges =
        Rectangle(-0.5, -0.5, pictureWidth - 0.5, pictureHeight - 0.5);
    const bool bounded = std::all_of(edges.begin(), edges.end(), [&](FramePoint p) {
        return toUpright->Denominator(p) * side > 0;
    });
    const double marginColumns = kMarginShare * width;
    const double marginRows = kMarginShare * height;
    if (bounded) {
        for (const FramePoint& edge : edges) {
            const FramePoint p = toUpright->Map(edge);
            columns.Take(std::clamp(p.column, -marginColumns, width + marginColumns));
            rows.Take(std::clamp(p.row, -marginRows, height + marginRows));
        }
    } else {
        // Part of the old picture lies beyond the line the warp takes to infinity: the whole
        // margin is shown.
        columns.Take(-marginColumns);
        columns.Take(width + marginColumns);
        rows.Take(-marginRows);
        rows.Take(height + marginRows);
    }
    // The new picture's pixels are those whose centres the old picture covers.
    const double left = std::ceil(columns.least);
    const double top = std::ceil(rows.least);
    Straightening step;
    step.corners = corners;
    step.frame = {std::int32_t(-left), std::int32_t(-top), std::int32_t(width - left),
                  std::int32_t(height - top)};
    step.width = std::int32_t(std::floor(columns.most) - left + 1);
    step.height = std::int32_t(std::floor(rows.most) - top + 1);
    step.rotation = rotation;
    if (!step.ToOriginal()) {
        return std::nullopt;
    }
    return step;
}

std::array<FramePoint, 4> Straightening::InOrder(std::array<FramePoint, 4> corners) {
    FramePoint centre;
    for (const FramePoint& p : corners) {
        centre.column += p.column / 4;
        centre.row += p.row / 4;
    }
    // Clockwise on the screen from the left, then from the one nearest the top-left.
    std::sort(corners.begin(), corners.end(), [&](FramePoint p, FramePoint q) {
        return std::atan2(p.row - centre.row, p.column - centre.column) <
               std::atan2(q.row - centre.row, q.column - centre.column);
    });
    const auto first =
        std::min_element(corners.begin(), corners.end(), [](FramePoint p, FramePoint q) {
            return p.column + p.row < q.column + q.row;
        });
    std::rotate(corners.begin(), first, corners.end());
    return corners;
}

std::optional<Homography> Straightening::ToOriginal() const {
    if (!MakesFrame(corners) || width <= 0 || height <= 0 ||
        double(frame.right) - frame.left < kLeastSide ||
        double(frame.bottom) - frame.top < kLeastSide) {
        return std::nullopt;
    }
    const std::array<FramePoint, 4> upright =
        Rectangle(frame.left, frame.top, frame.right, frame.bottom);
    const std::optional<Homography> mapping =
        rotation ? Homography::Similarity(upright, corners) : Homography::Through(upright, corners);
    if (!mapping) {
        return std::nullopt;
    }
    // Every pixel of the new picture must lie on the frame's side of the line the mapping takes
    // to infinity; the denominator changes linearly, so the picture's corners tell.
    const double side = mapping->Denominator(upright[0]);
    for (const FramePoint& p : Rectangle(-0.5, -0.5, width - 0.5, height - 0.5)) {
        if (!(mapping->Denominator(p) * side > 0)) {
            return std::nullopt;
        }
    }
    return mapping;
}

std::optional<Homography> Straightening::ToStraightened() const {
    const std::optional<Homography> toOriginal = ToOriginal();
    return toOriginal ? toOriginal->Inverse() : std::nullopt;
}

std::array<std::int32_t, 4>
Straightening::MarkersToStraightened(const std::array<std::int32_t, 4>& markers) const {
    const std::optional<Homography> there = ToStraightened();
    if (!there) {
        return markers;
    }
    return Carried(markers, *there, {corners[3], corners[2]}, {corners[0], corners[3]},
                   {width - 1.0, height - 1.0});
}

std::array<std::int32_t, 4>
Straightening::MarkersToOriginal(const std::array<std::int32_t, 4>& markers,
                                 std::int32_t pictureWidth, std::int32_t pictureHeight) const {
    const std::optional<Homography> back = ToOriginal();
    if (!back) {
        return markers;
    }
    const FramePoint topLeft{double(frame.left), double(frame.top)};
    const FramePoint bottomLeft{double(frame.left), double(frame.bottom)};
    const FramePoint bottomRight{double(frame.right), double(frame.bottom)};
    return Carried(markers, *back, {bottomLeft, bottomRight}, {topLeft, bottomLeft},
                   {pictureWidth - 1.0, pictureHeight - 1.0});
}

} // namespace zelmora
