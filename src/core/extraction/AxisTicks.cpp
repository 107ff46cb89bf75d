#include "core/extraction/AxisTicks.h"

#include "core/extraction/StraightLine.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zelmora {

namespace {

// A pixel belongs to a tick from this share of the side's colour on.
constexpr double kTickInk = 0.3;
// Ticks narrower than this (along the side) are marks, not curves or text running beside it.
constexpr double kMaxTickWidth = 4;
// A tick this near the other side's line, beyond its half width, is taken at the corner.
constexpr double kCornerReach = 3;
// Ticks are followed outwards at most this far.
constexpr double kMaxTickLength = 20;
// A grid line is looked for over this stretch inwards from the side, inked over this share of it
// at least (dashes and dots leave gaps).
constexpr int kGridStretch = 24;
constexpr double kMinGridShare = 0.6;

double Distance(Rgb a, Rgb b) {
    return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
}

// The side's own colour: the pixel on its centre line farthest from the background, at a few
// places along it.
Rgb SideColour(RgbTiles& tiles, Rgb background, const AxisGeometry& g) {
    Rgb best = background;
    const int samples = 16;
    for (int i = 1; i < samples; ++i) {
        const double along = g.From() + (g.To() - g.From()) * i / samples;
        for (const double out : {-0.5, 0.0, 0.5}) {
            const std::int32_t c = g.Column(along, out);
            const std::int32_t r = g.Row(along, out);
            if (tiles.Inside(c, r)) {
                const Rgb p = tiles.At(c, r);
                if (Distance(p, background) > Distance(best, background)) {
                    best = p;
                }
            }
        }
    }
    return best;
}

struct Band {
    double first; // the two distances out from the centre line that a tick must ink
    double second;
};

double Weight(RgbTiles& tiles, const LineInk& ink, const AxisGeometry& g, double along,
              double out) {
    const std::int32_t c = g.Column(along, out);
    const std::int32_t r = g.Row(along, out);
    return tiles.Inside(c, r) ? ink.Weight(tiles.At(c, r)) : 0;
}

// The runs along the side where `weight` is at least `least`, at most a tick's width long: each
// run's weighted centre.
std::vector<double> RunsAlong(const AxisGeometry& g, double least,
                              const std::function<double(std::int32_t)>& weight) {
    std::vector<double> ticks;
    const auto from = std::int32_t(std::ceil(g.From() - 1));
    const auto to = std::int32_t(std::floor(g.To() + 1));
    std::int32_t start = -1;
    double sum = 0;
    double weighted = 0;
    for (std::int32_t along = from; along <= to + 1; ++along) {
        const double w = along > to ? 0 : weight(along);
        if (w >= least) {
            if (start < 0) {
                start = along;
                sum = 0;
                weighted = 0;
            }
            sum += w;
            weighted += w * along;
        } else if (start >= 0) {
            if (along - start <= kMaxTickWidth) {
                ticks.push_back(weighted / sum);
            }
            start = -1;
        }
    }
    return ticks;
}

// The ticks that ink both distances of the band.
std::vector<double> TicksIn(RgbTiles& tiles, const LineInk& ink, const AxisGeometry& g, Band band) {
    return RunsAlong(g, kTickInk, [&](std::int32_t along) {
        return std::min(Weight(tiles, ink, g, along, band.first),
                        Weight(tiles, ink, g, along, band.second));
    });
}

// Dashed or dotted grid lines from the side inwards, from `first` on (negative, inwards): where
// most pixels of the stretch are inked.
std::vector<double> GridLinesFrom(RgbTiles& tiles, const LineInk& ink, const AxisGeometry& g,
                                  double first) {
    return RunsAlong(g, kMinGridShare, [&](std::int32_t along) {
        int inked = 0;
        for (int d = 0; d < kGridStretch; ++d) {
            inked += Weight(tiles, ink, g, along, first - d) >= kTickInk;
        }
        return double(inked) / kGridStretch;
    });
}

// The first whole pixel from the side's centre line, outwards (step 1) or inwards (step -1), that
// the side's line and its blurred edge leave clear along most of its length.
double ClearOf(RgbTiles& tiles, const LineInk& ink, const AxisGeometry& g, double step) {
    const double widest = std::floor(g.side.width / 2 + 0.5) + 1;
    const auto from = std::int32_t(std::ceil(g.From()));
    const auto to = std::int32_t(std::floor(g.To()));
    for (double out = 1; out < widest; ++out) {
        std::vector<double> weights;
        for (std::int32_t along = from; along <= to; ++along) {
            weights.push_back(Weight(tiles, ink, g, along, step * out));
        }
        if (weights.empty()) {
            break;
        }
        const auto middle = weights.begin() + std::ptrdiff_t(weights.size() / 2);
        std::nth_element(weights.begin(), middle, weights.end());
        if (*middle < kTickInk / 2) {
            return out;
        }
    }
    return widest;
}

} // namespace

double AxisGeometry::CentreAt(double along) const {
    const FramePoint& p = side.from;
    const FramePoint& q = side.to;
    if (axis == Axis::X) {
        const double t = q.column == p.column ? 0 : (along - p.column) / (q.column - p.column);
        return p.row + t * (q.row - p.row);
    }
    const double t = q.row == p.row ? 0 : (along - p.row) / (q.row - p.row);
    return p.column + t * (q.column - p.column);
}

double AxisGeometry::From() const {
    return axis == Axis::X ? side.from.column : side.from.row;
}

double AxisGeometry::To() const {
    return axis == Axis::X ? side.to.column : side.to.row;
}

std::int32_t AxisGeometry::Column(double along, double out) const {
    return std::int32_t(std::lround(axis == Axis::X ? along : CentreAt(along) - out));
}

std::int32_t AxisGeometry::Row(double along, double out) const {
    return std::int32_t(std::lround(axis == Axis::X ? CentreAt(along) + out : along));
}

AxisGeometry GeometryOf(const PlotFrame& frame, Axis axis) {
    if (axis == Axis::X) {
        return {axis, frame.bottom, frame.left.width, frame.right.width};
    }
    return {axis, frame.left, frame.top.width, frame.bottom.width};
}

AxisTicks FindAxisTicks(RgbTiles& tiles, Rgb background, const AxisGeometry& g) {
    AxisTicks ticks;
    const Rgb colour = SideColour(tiles, background, g);
    if (!(Distance(colour, background) > 0)) {
        return ticks;
    }
    const LineInk ink(background, colour, true);
    const double edge = ClearOf(tiles, ink, g, 1);
    const double inner = ClearOf(tiles, ink, g, -1);
    ticks.reach = edge - 1;
    // How far from `first` on (away from the side by `step`) a tick goes on.
    auto length = [&](double along, double first, double step) {
        double out = first + step;
        while (std::abs(out - first) < kMaxTickLength &&
               Weight(tiles, ink, g, along, out + step) >= kTickInk) {
            out += step;
        }
        return std::abs(out - first) + 1;
    };
    struct Tick {
        double position;
        double length;
        bool outward;
    };
    std::vector<Tick> found;
    for (const double along : TicksIn(tiles, ink, g, {edge, edge + 1})) {
        const double out = length(along, edge, 1);
        found.push_back({along, out, true});
        ticks.reach = std::max(ticks.reach, edge + out - 1);
    }
    for (const double along : TicksIn(tiles, ink, g, {-inner, -inner - 1})) {
        found.push_back({along, length(along, -inner, -1), false});
    }
    // Grid lines without ticks, drawn dashed: as long as the longest ticks are followed.
    for (const double along : GridLinesFrom(tiles, ink, g, -inner)) {
        const bool known = std::any_of(found.begin(), found.end(), [&](const Tick& tick) {
            return std::abs(tick.position - along) < kMaxTickWidth / 2;
        });
        if (!known) {
            found.push_back({along, kMaxTickLength + 1, false});
        }
    }
    // Where the other side's line meets this one it looks like a tick drawn inwards, and a curve
    // that leaves the corner may widen it past a tick's width: the corner is a tick either way
    // (as long as the others, so that a label beside it is no nearer to it than to them).
    std::vector<double> lengths;
    for (const Tick& tick : found) {
        lengths.push_back(tick.length);
    }
    std::sort(lengths.begin(), lengths.end());
    const double usual = lengths.empty() ? 1 : lengths[lengths.size() / 2];
    for (const auto& [corner, width] :
         {std::pair{g.From(), g.fromWidth}, std::pair{g.To(), g.toWidth}}) {
        if (!(width > 0)) {
            continue; // no side there to blur a tick into
        }
        bool drawn = false;
        for (Tick& tick : found) {
            if (std::abs(tick.position - corner) <= width / 2 + kCornerReach) {
                tick.position = corner;
                drawn = true;
            }
        }
        if (!drawn) {
            found.push_back({corner, usual, false});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Tick& a, const Tick& b) { return a.position < b.position; });
    // A tick drawn across the side (in and out) is one tick, where it stands outside: inside, a
    // curve that leaves the corner may run beside it.
    std::vector<Tick> merged;
    for (const Tick& tick : found) {
        if (!merged.empty() && tick.position - merged.back().position < kMaxTickWidth / 2) {
            Tick& across = merged.back();
            if (across.outward == tick.outward) {
                across.position = (across.position + tick.position) / 2;
            } else if (tick.outward) {
                across.position = tick.position;
            }
            across.length += tick.length;
            across.outward = across.outward || tick.outward;
        } else {
            merged.push_back(tick);
        }
    }
    for (const Tick& tick : merged) {
        ticks.positions.push_back(tick.position);
        ticks.lengths.push_back(tick.length);
    }
    return ticks;
}

} // namespace zelmora
