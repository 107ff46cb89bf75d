#include "core/extraction/PathFollower.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace zelmora {

namespace {

// The direction is the chord to the clean centre this many steps back.
constexpr std::size_t kDirectionSteps = 5;
// A run longer than this many times the stroke's run (plus kWideExtra) is not the stroke alone.
constexpr double kWideRun = 1.7;
constexpr double kWideExtra = 2;
// A run longer than the stroke's by this much holds two parts of a path side by side.
constexpr double kMergeExtra = 1.5;
// A run longer than the stroke's by this many pixels (a marker's edge, a crossing ahead) gives a
// centre but does not turn the direction.
constexpr double kSteerExtra = 3.5;
// Gaps bridged, in steps: in a solid stroke; before the stroke's pattern is known; at most in a
// patterned one; under something of another colour.
constexpr std::int32_t kSolidGap = 3;
constexpr std::int32_t kFirstGap = 8;
constexpr std::int32_t kMaxPatternGap = 24;
constexpr std::int32_t kMaxOcclusion = 16;
// A leg whose last wide run lies at most this many steps before its end ended in a marker (a
// 12 px triangle's narrow tip beyond its wide runs spans more than six lines).
constexpr std::ptrdiff_t kMarkerTail = 12;
// The line leaving a marker where a leg ended in it is looked for on rings around its centre,
// from kExitMargin beyond the stroke's width to kMaxExitRadius: kExitBeyond beyond the first one
// the marker's pixels no longer fill (a share kExitRingShare of its kExitAngles), turned away from
// the way back by more than the angle of kExitBackCosine; at most kMaxMarkerExits a leg.
constexpr std::int32_t kExitMargin = 3;
constexpr std::int32_t kMaxExitRadius = 14;
constexpr double kExitRingShare = 0.35;
constexpr std::size_t kExitAngles = 120;
constexpr double kExitBackCosine = 0.5;
constexpr std::int32_t kExitBeyond = 4;
constexpr int kMaxMarkerExits = 256;
// The runs across a marker's edges are short; the line is clear of it this many lines before and
// after its wide runs.
constexpr std::size_t kMarkerEdge = 4;
// The lines on a marker's two sides meet at the data point when they bend by at least the angle
// of this sine, and no farther than kBendReach from the marker's centroid (a filled triangle's
// centroid lies 2 px from its data point at 8 px).
constexpr double kBendSine = 0.1;
constexpr double kBendReach = 3;
// Wide runs on at most this many lines are a crossing, not a marker.
constexpr std::size_t kCrossingLines = 2;
// A gap is crossed in the direction of a chord at least this long, so that the half-pixel errors
// of its ends turn it by a few degrees at most.
constexpr double kMinChord = 10;
// A run beyond a gap weighing less than this many stroke widths of full pixels, with nothing on
// the line after it, is a speck.
constexpr double kSpeckWidths = 1.5;
// A leg that ends at the frame goes on to the side's centre line when that lies at most this
// many stroke widths (and kFrameReachExtra pixels) ahead.
constexpr double kFrameReachWidths = 2;
constexpr double kFrameReachExtra = 6;
// A run at a leg's end weighing less than this many stroke widths of full pixels is a tint.
constexpr double kFaintEndWidths = 0.6;
// The tangent of the half angle of the cone a gap's far side is looked for in.
constexpr double kGapSpread = 0.35;
// A long run turns the direction to that of the stroke's pixels within its width and this many
// pixels, where that lies farther from it than the angle of this cosine.
constexpr std::int32_t kTurnMargin = 3;
constexpr double kTurnCosine = 0.94;
// Faint edge pixels beyond a run's ends that still count towards its centre.
constexpr std::int32_t kEdgePixels = 2;
// A leg is closed once it has gone this far and comes back within its stroke's width of where
// the curve started.
constexpr double kMinLoop = 30;
// At most this many steps a leg.
constexpr std::int64_t kMaxSteps = 4'000'000;
// The cone looked along for the stroke going on after a gap: its half angle's tangent.
constexpr double kConeSlope = 0.25;
// A piece of the stroke holds curve pixels weighing this many stroke widths of full pixels within
// kStrokeRadius of one of them (a faint speck on a grid line, a JPEG's noise, does not).
constexpr std::int32_t kStrokeRadius = 2;
constexpr double kStrokeWidths = 2;

// How far along the ray from a position in the direction given (a unit vector) the centre line
// of the nearest frame side ahead lies.
std::optional<double> ToSide(const PlotFrame& frame, TracedPoint from, TracedPoint direction) {
    std::optional<double> nearest;
    for (const FrameSide* side : {&frame.left, &frame.top, &frame.right, &frame.bottom}) {
        const double alongColumn = side->to.column - side->from.column;
        const double alongRow = side->to.row - side->from.row;
        const double across = direction.column * alongRow - direction.row * alongColumn;
        if (std::abs(across) < 1e-9) {
            continue;
        }
        const double t = ((side->from.column - from.column) * alongRow -
                          (side->from.row - from.row) * alongColumn) /
                         across;
        if (t >= 0 && (!nearest || t < *nearest)) {
            nearest = t;
        }
    }
    return nearest;
}

TracedPoint Unit(TracedPoint v) {
    const double length = std::hypot(v.column, v.row);
    return length > 0 ? TracedPoint{v.column / length, v.row / length} : TracedPoint{1, 0};
}

// The foot of p on the line through a and b.
TracedPoint Foot(TracedPoint p, TracedPoint a, TracedPoint b) {
    const TracedPoint chord = Unit({b.column - a.column, b.row - a.row});
    const double t = (p.column - a.column) * chord.column + (p.row - a.row) * chord.row;
    return {a.column + t * chord.column, a.row + t * chord.row};
}

// Where the line through `entry` in direction `in` meets the one through `exit` in direction
// `out` (unit vectors), if within kBendReach of `near`; lines that barely bend meet anywhere near
// it, and its foot on the first line is taken. Where `near` lies farther from lines that barely
// bend (the centroid of a crossing, not of a marker on the line), they run straight on: its foot
// on the chord from `entry` to `exit`.
std::optional<TracedPoint> Meet(TracedPoint entry, TracedPoint in, TracedPoint exit,
                                TracedPoint out, TracedPoint near) {
    const double sine = in.column * out.row - in.row * out.column;
    const bool straight = std::abs(sine) < kBendSine;
    const double a =
        !straight
            ? ((exit.column - entry.column) * out.row - (exit.row - entry.row) * out.column) / sine
            : (near.column - entry.column) * in.column + (near.row - entry.row) * in.row;
    const TracedPoint meet{entry.column + a * in.column, entry.row + a * in.row};
    if (std::hypot(meet.column - near.column, meet.row - near.row) <= kBendReach) {
        return meet;
    }
    if (!straight) {
        return std::nullopt;
    }
    return Foot(near, entry, exit);
}

// Moves positions across the lines they lie on (columns when xMajor) onto the straight segments
// from `entry` to `corner` and from there to `exit`.
void OntoBend(std::vector<TracedPoint>::iterator first, std::vector<TracedPoint>::iterator last,
              TracedPoint entry, TracedPoint corner, TracedPoint exit, bool xMajor) {
    auto along = [&](TracedPoint p) { return xMajor ? p.column : p.row; };
    auto across = [&](TracedPoint p) { return xMajor ? p.row : p.column; };
    for (auto c = first; c != last; ++c) {
        const bool before = (along(*c) - along(corner)) * (along(entry) - along(corner)) > 0;
        const TracedPoint p = before ? entry : corner;
        const TracedPoint q = before ? corner : exit;
        const double span = along(q) - along(p);
        const double t =
            std::abs(span) >= 1 ? std::clamp((along(*c) - along(p)) / span, 0.0, 1.0) : 0.5;
        (xMajor ? c->row : c->column) = across(p) + t * (across(q) - across(p));
    }
}

} // namespace

TracedPoint MainAxis(TraceTiles& tiles, TracedPoint at, std::int32_t radius, double& elongation) {
    const auto column = std::int32_t(std::lround(at.column));
    const auto row = std::int32_t(std::lround(at.row));
    double sxx = 0;
    double syy = 0;
    double sxy = 0;
    for (std::int32_t dr = -radius; dr <= radius; ++dr) {
        for (std::int32_t dc = -radius; dc <= radius; ++dc) {
            if (!tiles.Inside(column + dc, row + dr)) {
                continue;
            }
            const std::uint8_t weight = tiles.Weight(column + dc, row + dr);
            const double w =
                weight == CurveColour::kForeign ? 0.0 : double(weight) / CurveColour::kFullWeight;
            sxx += w * dc * dc;
            syy += w * dr * dr;
            sxy += w * dc * dr;
        }
    }
    const double spread = std::hypot(sxx - syy, 2 * sxy);
    const double minor = (sxx + syy - spread) / 2;
    elongation = minor > 0 ? (sxx + syy + spread) / 2 / minor : kClearElongation;
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    return {std::cos(angle), std::sin(angle)};
}

PathFollower::PathFollower(TraceTiles& tiles, const PlotFrame* frame, double strokeWidth)
    : tiles_(tiles), frame_(frame), width_(std::max(1.0, strokeWidth)) {}

std::optional<PathFollower::Run> PathFollower::RunAt(bool xMajor, std::int32_t line,
                                                     double predicted, double reach,
                                                     std::int32_t longest) {
    const std::int32_t size = xMajor ? tiles_.Height() : tiles_.Width();
    auto weight = [&](std::int32_t a) {
        return xMajor ? tiles_.Weight(line, a) : tiles_.Weight(a, line);
    };
    std::int32_t best = -1;
    double bestDistance = reach + 0.5;
    const auto low = std::int32_t(std::max(0.0, std::floor(predicted - reach)));
    const auto high = std::int32_t(std::min(size - 1.0, std::ceil(predicted + reach)));
    for (std::int32_t a = low; a <= high; ++a) {
        const double distance = std::abs(a - predicted);
        if (distance < bestDistance && CurveColour::IsMember(weight(a))) {
            best = a;
            bestDistance = distance;
        }
    }
    if (best < 0) {
        return std::nullopt;
    }
    std::int32_t top = best;
    while (top > 0 && best - top < longest && CurveColour::IsMember(weight(top - 1))) {
        --top;
    }
    std::int32_t bottom = best;
    while (bottom + 1 < size && bottom - best < longest &&
           CurveColour::IsMember(weight(bottom + 1))) {
        ++bottom;
    }
    double weights = 0;
    double moments = 0;
    auto take = [&](std::int32_t a) {
        const std::uint8_t w = weight(a);
        if (w == CurveColour::kForeign) {
            return false;
        }
        weights += w;
        moments += double(w) * a;
        return w != 0;
    };
    for (std::int32_t a = top; a <= bottom; ++a) {
        take(a);
    }
    // Walks out from an end over faint pixels; answers whether the end is clear of other colours.
    auto edge = [&](std::int32_t from, std::int32_t direction) {
        std::int32_t a = from + direction;
        for (std::int32_t i = 0; i < kEdgePixels && a >= 0 && a < size && take(a); ++i) {
            a += direction;
        }
        return a < 0 || a >= size || weight(a) != CurveColour::kForeign;
    };
    const bool clear = edge(top, -1) & edge(bottom, 1);
    return Run{moments / weights, double(bottom - top + 1), clear, weights, top, bottom};
}

std::optional<TracedPoint> PathFollower::Centre(TracedPoint start, TracedPoint direction) {
    const bool xMajor = std::abs(direction.column) >= std::abs(direction.row);
    const auto line = std::int32_t(std::lround(xMajor ? start.column : start.row));
    const double across = xMajor ? start.row : start.column;
    const std::optional<Run> run =
        RunAt(xMajor, line, across, width_ + 2, std::int32_t(4 * width_ + 8));
    if (!run) {
        return std::nullopt;
    }
    return xMajor ? TracedPoint{double(line), run->centre} : TracedPoint{run->centre, double(line)};
}

std::optional<TracedPoint> PathFollower::CentreBeside(TracedPoint start, TracedPoint direction,
                                                      TracedPoint other) {
    const bool xMajor = std::abs(direction.column) >= std::abs(direction.row);
    const auto line = std::int32_t(std::lround(xMajor ? start.column : start.row));
    const double across = xMajor ? start.row : start.column;
    const double slope =
        xMajor ? direction.row / direction.column : direction.column / direction.row;
    const double expected = width_ * std::sqrt(1 + slope * slope) + std::abs(slope);
    const std::optional<Run> run =
        RunAt(xMajor, line, across, expected / 2 + 1.5, std::int32_t(3 * expected + 6));
    if (!run || run->length <= expected + kMergeExtra) {
        return std::nullopt;
    }
    const std::int32_t size = xMajor ? tiles_.Height() : tiles_.Width();
    auto share = [&](std::int32_t a) {
        if (a < 0 || a >= size) {
            return 0.0;
        }
        const std::uint8_t w = xMajor ? tiles_.Weight(line, a) : tiles_.Weight(a, line);
        return w == CurveColour::kForeign ? 0.0 : double(w) / CurveColour::kFullWeight;
    };
    // From the faint pixels beyond the run's end away from the other part inwards.
    const std::int32_t side = across < (xMajor ? other.row : other.column) ? -1 : 1;
    std::int32_t a = side < 0 ? run->top : run->bottom;
    for (std::int32_t i = 0; i < kEdgePixels && share(a + side) > 0; ++i) {
        a += side;
    }
    double taken = 0;
    double moments = 0;
    for (; taken < expected && a >= 0 && a < size; a -= side) {
        const double w = std::min(share(a), expected - taken);
        taken += w;
        moments += w * a;
    }
    if (taken <= 0) {
        return std::nullopt;
    }
    const double centre = moments / taken;
    return xMajor ? TracedPoint{double(line), centre} : TracedPoint{centre, double(line)};
}

PathFollower::Leg PathFollower::Follow(TracedPoint start, TracedPoint direction,
                                       std::optional<TracedPoint> closeAt) {
    Leg leg;
    TracedPoint position = start;
    TracedPoint heading = Unit(direction);
    std::deque<TracedPoint> recent{start};
    TracedPoint last = start;
    double travelled = 0;
    std::int32_t misses = 0;
    std::int32_t longestGap = 0;
    bool occluded = false;
    // Per centre: whether its run was wider than the stroke, and the weight of a clean run (0 for
    // a position taken from the prediction).
    std::vector<bool> wides;
    std::vector<double> masses;
    // The piece of stroke since the last gap: where it starts among the centres, whether a gap
    // came before it, and how many of its first centres are left out of the direction.
    std::size_t pieceStart = 0;
    bool afterGap = false;
    std::int32_t settling = 0;
    // Whether the direction was just turned to the stroke's pixels around the position.
    bool turned = false;
    // The direction the piece was entered in.
    TracedPoint pieceHeading = heading;
    // The last centre before the piece that is sure to lie on the centre line.
    TracedPoint anchor = start;
    // The lines at a piece's end whose runs an end cut across the stroke pulls off its centre line.
    auto capLines = [&](TracedPoint along) {
        return std::size_t(
            std::ceil(width_ * (1 + std::min(std::abs(along.column), std::abs(along.row))) / 2));
    };
    auto isDot = [&](std::size_t length, std::size_t cap) { return length <= 2 * cap + 1; };
    auto erase = [&](std::size_t from, std::size_t to) {
        leg.centres.erase(leg.centres.begin() + std::ptrdiff_t(from),
                          leg.centres.begin() + std::ptrdiff_t(to));
        wides.erase(wides.begin() + std::ptrdiff_t(from), wides.begin() + std::ptrdiff_t(to));
        masses.erase(masses.begin() + std::ptrdiff_t(from), masses.begin() + std::ptrdiff_t(to));
    };
    // Whether the runs of the centres from one index up to another were all clean.
    auto clean = [&](std::size_t from, std::size_t to) {
        return std::all_of(masses.begin() + std::ptrdiff_t(from),
                           masses.begin() + std::ptrdiff_t(to), [](double m) { return m > 0; });
    };
    // The wide runs of a marker drawn on the line: where the first one's centre lies among the
    // centres, and their weights and weighed centres, the marker's centroid; the last marker's.
    struct Marker {
        std::size_t from = 0;
        // The clean runs after it so far.
        std::size_t after = 0;
        double mass = 0;
        // Its wide runs.
        std::size_t lines = 0;
        TracedPoint sum{0, 0};
        TracedPoint Centroid() const { return {sum.column / mass, sum.row / mass}; }
    };
    std::optional<Marker> marker;
    std::optional<TracedPoint> lastMarker;
    // The line is drawn from data point to data point, and a marker sits on each (on whole
    // pixels, where the line is not): through a marker the centre line runs straight to the data
    // point, where the lines on its two sides meet (near the marker's centroid), and on from there.
    auto bend = [&](const Marker& m, bool xMajor) {
        const std::size_t first = m.from - std::min(m.from, kMarkerEdge);
        const TracedPoint entry = first > 0 ? leg.centres[first - 1] : start;
        // Where the line is clear of the marker after it, and whether it goes on far enough
        // there to give its direction (not when a gap or the leg's end comes first).
        const bool through = m.after > kMarkerEdge + kDirectionSteps;
        const std::size_t clear = through       ? leg.centres.size() - 1 - kDirectionSteps
                                  : m.after > 0 ? leg.centres.size() - 1
                                                : leg.centres.size();
        const TracedPoint centroid = m.Centroid();
        const TracedPoint exit = clear < leg.centres.size() ? leg.centres[clear] : centroid;
        TracedPoint corner = centroid;
        if (through && first > kDirectionSteps && clean(first - 1 - kDirectionSteps, first) &&
            clean(clear, leg.centres.size())) {
            const TracedPoint before = leg.centres[first - 1 - kDirectionSteps];
            const TracedPoint after = leg.centres.back();
            corner = Meet(entry, Unit({entry.column - before.column, entry.row - before.row}), exit,
                          Unit({after.column - exit.column, after.row - exit.row}), centroid)
                         .value_or(centroid);
        } else if (m.lines <= kCrossingLines && clear < leg.centres.size()) {
            // A line or two wider than the stroke is another curve of a like colour crossing it,
            // not a marker: the stroke runs straight on through it.
            corner = Foot(centroid, entry, exit);
        }
        OntoBend(leg.centres.begin() + std::ptrdiff_t(first),
                 leg.centres.begin() + std::ptrdiff_t(clear), entry, corner, exit, xMajor);
        lastMarker = corner;
    };
    // The centroid of the piece's clean runs: a dot's centre.
    auto centroid = [&]() -> std::optional<TracedPoint> {
        double sum = 0;
        TracedPoint c{0, 0};
        for (std::size_t i = pieceStart; i < leg.centres.size(); ++i) {
            sum += masses[i];
            c.column += masses[i] * leg.centres[i].column;
            c.row += masses[i] * leg.centres[i].row;
        }
        if (sum <= 0) {
            return std::nullopt;
        }
        return TracedPoint{c.column / sum, c.row / sum};
    };
    // The piece's centres that lie on the centre line: a dot's centroid, a dash without the ends
    // an end cut pulls aside (a piece after a gap at both ends, the last piece of a leg at its
    // start only).
    auto settle = [&](bool atEnd) {
        const std::size_t length = leg.centres.size() - pieceStart;
        if (length == 0) {
            return;
        }
        const std::size_t cap = capLines(heading);
        if (isDot(length, cap)) {
            if (const std::optional<TracedPoint> c = centroid()) {
                erase(pieceStart + 1, leg.centres.size());
                leg.centres[pieceStart] = *c;
                wides[pieceStart] = false;
            }
        } else {
            const std::size_t head = afterGap ? cap : 0;
            const std::size_t tail = atEnd ? 0 : cap;
            if (head + tail < length) {
                erase(leg.centres.size() - tail, leg.centres.size());
                erase(pieceStart, pieceStart + head);
            }
        }
        anchor = leg.centres.back();
    };
    // At a gap's first line: the direction of the piece before it without its end, and the
    // position it gives on the piece's last line.
    auto acrossGap = [&]() {
        const std::size_t length = leg.centres.size() - pieceStart;
        if (length == 0) {
            return;
        }
        const std::size_t cap = capLines(heading);
        TracedPoint from = anchor;
        TracedPoint to = leg.centres.back();
        std::size_t fromIndex = pieceStart;
        if (isDot(length, cap)) {
            const std::optional<TracedPoint> c = centroid();
            if (!c) {
                return;
            }
            to = *c;
        } else {
            const std::size_t end = leg.centres.size() - cap;
            const std::size_t first = pieceStart + (afterGap ? cap : 0);
            if (end <= first + 1) {
                return;
            }
            const std::size_t back = std::max(first, end - 1 - std::min(end - 1, kDirectionSteps));
            if (!clean(back, end)) {
                return;
            }
            to = leg.centres[end - 1];
            from = leg.centres[back];
            fromIndex = back;
        }
        // A short piece gives no direction of its own: the chord reaches back over the sure
        // centres before it to kMinChord.
        for (std::size_t i = fromIndex;
             i > 0 && std::hypot(to.column - from.column, to.row - from.row) < kMinChord; --i) {
            from = leg.centres[i - 1];
        }
        const TracedPoint chord{to.column - from.column, to.row - from.row};
        heading = std::hypot(chord.column, chord.row) >= 2 ? Unit(chord) : pieceHeading;
        const bool xMajor = std::abs(heading.column) >= std::abs(heading.row);
        const double major = xMajor ? heading.column : heading.row;
        const double t =
            ((xMajor ? last.column : last.row) - (xMajor ? to.column : to.row)) / major;
        position = {to.column + t * heading.column, to.row + t * heading.row};
    };
    for (std::int64_t step = 0; step < kMaxSteps; ++step) {
        const bool xMajor = std::abs(heading.column) >= std::abs(heading.row);
        const double major = xMajor ? heading.column : heading.row;
        const double minor = xMajor ? heading.row : heading.column;
        const double from = xMajor ? position.column : position.row;
        const auto line = std::int32_t(std::lround(from)) + (major > 0 ? 1 : -1);
        const double slope = minor / major;
        const double predicted = (xMajor ? position.row : position.column) + slope * (line - from);
        const TracedPoint ahead =
            xMajor ? TracedPoint{double(line), predicted} : TracedPoint{predicted, double(line)};
        if (!tiles_.Inside(std::int32_t(std::lround(ahead.column)),
                           std::int32_t(std::lround(ahead.row)))) {
            leg.end = End::Picture;
            break;
        }
        if (frame_ != nullptr && !frame_->Contains(ahead.column, ahead.row, 0.5)) {
            leg.end = End::Frame;
            break;
        }
        // The stroke's run across at this slope, and how far from the prediction it may start.
        const double expected = width_ * std::sqrt(1 + slope * slope) + std::abs(slope);
        // Across a gap the stroke is looked for in a cone, as the direction the piece before it
        // gives is a little off.
        const double reach = expected / 2 + 1.5 + kGapSpread * misses;
        std::optional<Run> run =
            RunAt(xMajor, line, predicted, reach, std::int32_t(3 * expected + 6));
        // Beyond a gap, a faint run with nothing on the line after it is a speck (a JPEG's noise
        // on a grid line, say), not the stroke going on.
        if (run && misses > 0 && run->mass < kSpeckWidths * width_ * CurveColour::kFullWeight) {
            const std::int32_t next = line + (major > 0 ? 1 : -1);
            const double there = run->centre + slope * (next - line);
            if (!RunAt(xMajor, next, there, expected / 2 + 1, std::int32_t(3 * expected + 6))) {
                run.reset();
            }
        }
        if (!run) {
            if (misses == 0) {
                acrossGap();
                if (position.column != last.column || position.row != last.row) {
                    // The line after the piece again, from the position the direction gives.
                    ++misses;
                    continue;
                }
            }
            ++misses;
            const std::uint8_t under = tiles_.Weight(std::int32_t(std::lround(ahead.column)),
                                                     std::int32_t(std::lround(ahead.row)));
            occluded = occluded || under == CurveColour::kForeign;
            const std::int32_t allowed =
                occluded          ? kMaxOcclusion
                : longestGap == 0 ? (travelled < 4 * kFirstGap ? kFirstGap : kSolidGap)
                                  : std::clamp(longestGap * 3 / 2 + 2, kSolidGap, kMaxPatternGap);
            if (misses > allowed) {
                leg.end = End::Gap;
                break;
            }
            position = ahead;
            continue;
        }
        // A run much wider than the stroke is more than the stroke alone (a marker, a crossing);
        // a run cut short by something drawn over the stroke has its centre off the centre line.
        const bool wide = run->length > kWideRun * expected + kWideExtra;
        const bool cut = !run->clear && run->length < expected - 0.5;
        if (wide && !turned) {
            // A thick stroke turning away from the line it is stepped along gives long runs too:
            // where its pixels around show a clear direction of another slope, and the run across
            // that one is the stroke's (not a marker's), it is stepped along that one.
            const TracedPoint on = xMajor ? TracedPoint{double(line), run->centre}
                                          : TracedPoint{run->centre, double(line)};
            double elongation = 0;
            TracedPoint axis =
                MainAxis(tiles_, on, std::int32_t(std::ceil(width_)) + kTurnMargin, elongation);
            if (axis.column * heading.column + axis.row * heading.row < 0) {
                axis = {-axis.column, -axis.row};
            }
            turned = true;
            auto strokeAcross = [&] {
                const bool axisMajor = std::abs(axis.column) >= std::abs(axis.row);
                const double axisSlope =
                    axisMajor ? axis.row / axis.column : axis.column / axis.row;
                const double axisExpected =
                    width_ * std::sqrt(1 + axisSlope * axisSlope) + std::abs(axisSlope);
                const std::optional<Run> across =
                    RunAt(axisMajor, std::int32_t(std::lround(axisMajor ? on.column : on.row)),
                          axisMajor ? on.row : on.column, axisExpected / 2 + 1.5,
                          std::int32_t(3 * axisExpected + 6));
                return across && across->length <= kWideRun * axisExpected + kWideExtra;
            };
            if (elongation >= kClearElongation &&
                axis.column * heading.column + axis.row * heading.row < kTurnCosine &&
                strokeAcross()) {
                heading = axis;
                // The centres before the turn no longer give the direction.
                recent.assign(1, last);
                continue;
            }
        }
        turned = false;
        const TracedPoint centre = wide || cut ? ahead
                                               : (xMajor ? TracedPoint{double(line), run->centre}
                                                         : TracedPoint{run->centre, double(line)});
        if (misses > 0) {
            if (!occluded) {
                // The gap's own length: a piece reached at the side of the cone lies farther
                // than the lines missed.
                const auto across = std::int32_t(
                    std::hypot(centre.column - last.column, centre.row - last.row) - 1);
                longestGap = std::max({longestGap, misses, across});
            }
            if (marker) {
                bend(*marker, xMajor);
                marker.reset();
            }
            settle(false);
            pieceStart = leg.centres.size();
            afterGap = true;
            settling = std::int32_t(capLines(heading));
            recent.clear();
            pieceHeading = heading;
        }
        misses = 0;
        occluded = false;
        travelled += std::hypot(centre.column - last.column, centre.row - last.row);
        leg.centres.push_back(centre);
        wides.push_back(wide);
        masses.push_back(wide || cut ? 0.0 : run->mass);
        if (wide) {
            if (!marker) {
                marker = Marker{leg.centres.size() - 1};
            }
            marker->after = 0;
            marker->mass += run->mass;
            ++marker->lines;
            marker->sum.column += run->mass * (xMajor ? double(line) : run->centre);
            marker->sum.row += run->mass * (xMajor ? run->centre : double(line));
        } else if (marker && !cut && ++marker->after > kMarkerEdge + kDirectionSteps) {
            if (marker->from <= kMarkerEdge) {
                leg.pastStartMarker = leg.centres.size() - kDirectionSteps;
            }
            bend(*marker, xMajor);
            marker.reset();
        }
        last = centre;
        position = centre;
        if (settling > 0) {
            --settling;
        } else if (!wide && !cut && run->length <= expected + kSteerExtra) {
            recent.push_back(centre);
            if (recent.size() > kDirectionSteps + 1) {
                recent.pop_front();
            }
            const TracedPoint chord{centre.column - recent.front().column,
                                    centre.row - recent.front().row};
            if ((afterGap || recent.size() > kDirectionSteps) &&
                std::hypot(chord.column, chord.row) >= 2) {
                heading = Unit(chord);
            }
        }
        if (closeAt && travelled > kMinLoop &&
            std::hypot(centre.column - closeAt->column, centre.row - closeAt->row) <
                std::max(1.5, width_)) {
            leg.end = End::Closed;
            break;
        }
        if (step + 1 == kMaxSteps) {
            leg.end = End::Limit;
        }
    }
    if (marker) {
        bend(*marker, std::abs(heading.column) >= std::abs(heading.row));
    }
    // Runs far fainter than one across the stroke at its end are a tint on a line the curve ends
    // at (a JPEG's colour spread over a grid line), not the stroke.
    const double faint = kFaintEndWidths * width_ * CurveColour::kFullWeight;
    while (!leg.centres.empty() && masses.back() > 0 && masses.back() < faint) {
        erase(leg.centres.size() - 1, leg.centres.size());
    }
    pieceStart = std::min(pieceStart, leg.centres.size());
    if (afterGap) {
        settle(true);
    }
    leg.direction = heading;
    // A leg that ends in a marker drawn on the line ends at the marker's centre, where the line's
    // end point is, not at its far edge.
    const auto lastWide = std::find(wides.rbegin(), wides.rend(), true);
    if (leg.end != End::Closed && lastWide != wides.rend() &&
        lastWide - wides.rbegin() <= kMarkerTail) {
        auto first = std::size_t(wides.rend() - lastWide) - 1;
        while (first > 0 && (wides[first - 1] || (first > 1 && wides[first - 2]))) {
            --first;
        }
        const TracedPoint from = leg.centres[first];
        const TracedPoint to = leg.centres.back();
        leg.centres.resize(first);
        leg.centres.push_back(lastMarker.value_or(
            TracedPoint{(from.column + to.column) / 2, (from.row + to.row) / 2}));
        leg.inMarker = true;
    } else if (leg.end == End::Frame && frame_ != nullptr && !leg.centres.empty()) {
        // The plotting program cut the curve off at the frame side's centre line; the leg stops
        // a line or two before the side's inner edge, or where the side's own colour cuts the
        // stroke, and goes on along its direction to the side.
        const TracedPoint end = leg.centres.back();
        const std::optional<double> reach = ToSide(*frame_, end, heading);
        if (reach && *reach <= kFrameReachWidths * width_ + kFrameReachExtra) {
            leg.centres.push_back(
                {end.column + *reach * heading.column, end.row + *reach * heading.row});
        }
    }
    return leg;
}

std::optional<TracedPoint> PathFollower::MarkerExit(TracedPoint centre, TracedPoint incoming) {
    const TracedPoint in = Unit(incoming);
    // The ring of radius r around the marker's centre: whether a curve pixel lies at each angle.
    std::vector<bool> member(kExitAngles);
    auto ring = [&](std::int32_t radius) {
        std::size_t members = 0;
        for (std::size_t i = 0; i < kExitAngles; ++i) {
            const double angle = 2 * std::numbers::pi * double(i) / double(kExitAngles);
            const auto c = std::int32_t(std::lround(centre.column + radius * std::cos(angle)));
            const auto r = std::int32_t(std::lround(centre.row + radius * std::sin(angle)));
            member[i] = tiles_.Inside(c, r) && (frame_ == nullptr || frame_->Contains(c, r, 0.5)) &&
                        CurveColour::IsMember(tiles_.Weight(c, r));
            members += member[i] ? 1U : 0U;
        }
        return members;
    };
    std::int32_t radius = std::int32_t(std::ceil(width_)) + kExitMargin;
    while (radius <= kMaxExitRadius &&
           double(ring(radius)) > kExitRingShare * double(kExitAngles)) {
        ++radius;
    }
    if (radius > kMaxExitRadius) {
        return std::nullopt;
    }
    // A little beyond the marker, where the lines leaving it are clear of its edge, the line
    // leaving it is the run of curve pixels turned farthest from the way back (the line it was
    // entered by).
    radius += kExitBeyond;
    ring(radius);
    std::optional<TracedPoint> best;
    double bestBack = kExitBackCosine;
    for (std::size_t i = 0; i < kExitAngles;) {
        if (!member[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        TracedPoint sum{0, 0};
        while (j < kExitAngles && member[j]) {
            const double angle = 2 * std::numbers::pi * double(j) / double(kExitAngles);
            sum.column += std::cos(angle);
            sum.row += std::sin(angle);
            ++j;
        }
        const TracedPoint d = Unit(sum);
        const double back = -(d.column * in.column + d.row * in.row);
        if (back < bestBack) {
            bestBack = back;
            best = TracedPoint{centre.column + radius * d.column, centre.row + radius * d.row};
        }
        i = j;
    }
    return best;
}

void PathFollower::PastMarkers(Leg& leg) {
    for (int exits = 0; exits < kMaxMarkerExits && leg.inMarker && !leg.centres.empty(); ++exits) {
        const TracedPoint centre = leg.centres.back();
        const std::optional<TracedPoint> exit = MarkerExit(centre, leg.direction);
        if (!exit) {
            return;
        }
        const TracedPoint out = Unit({exit->column - centre.column, exit->row - centre.row});
        const std::optional<TracedPoint> on = Centre(*exit, out);
        if (!on) {
            return;
        }
        Leg next = Follow(*on, out);
        if (next.centres.size() < kDirectionSteps) {
            return;
        }
        leg.centres.push_back(*on);
        leg.centres.insert(leg.centres.end(), next.centres.begin(), next.centres.end());
        leg.end = next.end;
        leg.direction = next.direction;
        leg.inMarker = next.inMarker;
    }
}

bool PathFollower::StrokeAround(std::int32_t column, std::int32_t row) {
    double mass = 0;
    for (std::int32_t r = row - kStrokeRadius; r <= row + kStrokeRadius; ++r) {
        for (std::int32_t c = column - kStrokeRadius; c <= column + kStrokeRadius; ++c) {
            if (tiles_.Inside(c, r) && CurveColour::IsMember(tiles_.Weight(c, r))) {
                mass += tiles_.Weight(c, r);
            }
        }
    }
    return mass >= kStrokeWidths * width_ * CurveColour::kFullWeight;
}

bool PathFollower::GoesOnAhead(TracedPoint from, TracedPoint direction, double reach) {
    const TracedPoint d = Unit(direction);
    const TracedPoint side{-d.row, d.column};
    for (double distance = kMaxPatternGap; distance <= reach; distance += 1) {
        const double spread = distance * kConeSlope;
        for (double across = -spread; across <= spread; across += 1) {
            const double c = from.column + d.column * distance + side.column * across;
            const double r = from.row + d.row * distance + side.row * across;
            const auto column = std::int32_t(std::lround(c));
            const auto row = std::int32_t(std::lround(r));
            if (!tiles_.Inside(column, row) ||
                (frame_ != nullptr && !frame_->Contains(c, r, 0.5))) {
                continue;
            }
            if (CurveColour::IsMember(tiles_.Weight(column, row)) && StrokeAround(column, row)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace zelmora
