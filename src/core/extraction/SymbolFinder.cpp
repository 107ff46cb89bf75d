#include "core/extraction/SymbolFinder.h"

#include "core/extraction/CurveSeed.h"
#include "core/extraction/CurveTrace.h"
#include "core/extraction/LegendBoxes.h"
#include "core/extraction/SymbolShape.h"
#include "core/extraction/TraceTiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace zelmora {

namespace {

// A drawing that matches the symbol at least this well is one.
constexpr double kMinScore = 0.85;
// Where a blob holds more than one symbol, the places that show at least this share of the
// symbol are looked at, and a symbol is placed where it adds at least kMinGain of itself to what
// the symbols placed before explain.
constexpr double kMinFound = 0.85;
// Places a pixel off the anchor's that show this much less are looked at too.
constexpr double kNearFound = 0.25;
constexpr double kMinGain = 0.5;
// Places that add this much less than the best are nearly as good.
constexpr double kGainTie = 0.05;
// Blobs with less of the colour than this share of the symbol are specks, not symbols.
constexpr double kMinMassShare = 0.35;
// A blob's pixels are gathered up to this many; what lies beyond is gathered as a blob of its own.
constexpr std::size_t kMaxBlobPixels = 1 << 20;
// A blob whose outline touches other colours for more than this share is a piece of a drawing
// that others cross.
constexpr double kMaxCutShare = 0.2;
// A compact drawing that can be followed as a curve farther than this, and than this many times
// its extent, is a dash or dot of a patterned curve: a symbol is followed across itself and from a
// few of its neighbours to others at most.
constexpr double kMinCurveLength = 120;
constexpr double kCurveExtents = 15;
// How far from a faint seed pixel the symbol's own pixels are looked for.
constexpr std::int32_t kCoreReach = 2;
// An offset of the box's middle from the centroid smaller than this is the noise of a symmetric
// symbol's edges, not a shape's.
constexpr double kMinCentreOffset = 0.35;

// The curve pixels 8-connected to `start`, marked in the tiles; at most `limit` of them.
std::vector<SymbolPixel> GrowBlob(TraceTiles& tiles, SymbolPixel start, std::size_t limit) {
    std::vector<SymbolPixel> blob{start};
    tiles.SetMark(start.column, start.row);
    for (std::size_t next = 0; next < blob.size() && blob.size() < limit; ++next) {
        const SymbolPixel p = blob[next];
        for (std::int32_t r = p.row - 1; r <= p.row + 1; ++r) {
            for (std::int32_t c = p.column - 1; c <= p.column + 1; ++c) {
                if (tiles.Inside(c, r) && tiles.UnmarkedMember(c, r) && blob.size() < limit) {
                    tiles.SetMark(c, r);
                    blob.push_back({c, r});
                }
            }
        }
    }
    return blob;
}

struct Box {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;

    std::int32_t Width() const { return right - left + 1; }
    std::int32_t Height() const { return bottom - top + 1; }
};

Box BoxOf(const std::vector<SymbolPixel>& pixels) {
    Box box{pixels.front().column, pixels.front().row, pixels.front().column, pixels.front().row};
    for (const SymbolPixel& p : pixels) {
        box.left = std::min(box.left, p.column);
        box.top = std::min(box.top, p.row);
        box.right = std::max(box.right, p.column);
        box.bottom = std::max(box.bottom, p.row);
    }
    return box;
}

// The curve pixel nearest the seed, which may be a faint edge pixel, within kCoreReach.
std::optional<SymbolPixel> MemberNear(TraceTiles& tiles, SymbolPixel seed) {
    std::optional<SymbolPixel> nearest;
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t r = seed.row - kCoreReach; r <= seed.row + kCoreReach; ++r) {
        for (std::int32_t c = seed.column - kCoreReach; c <= seed.column + kCoreReach; ++c) {
            const std::int32_t distance =
                (c - seed.column) * (c - seed.column) + (r - seed.row) * (r - seed.row);
            if (distance < best && tiles.Inside(c, r) &&
                CurveColour::IsMember(tiles.Weight(c, r))) {
                nearest = SymbolPixel{c, r};
                best = distance;
            }
        }
    }
    return nearest;
}

// The clicked blob, when it is compact enough to be a symbol. Its pixels are unmarked again, so
// that the search finds it as any other.
std::optional<std::vector<SymbolPixel>> ClickedSymbol(TraceTiles& tiles, SymbolPixel seed) {
    // A symbol has fewer pixels than its largest box; a blob past that is no symbol.
    constexpr std::size_t limit = std::size_t(kMaxSymbolExtent) * kMaxSymbolExtent + 1;
    std::vector<SymbolPixel> blob = GrowBlob(tiles, seed, limit);
    for (const SymbolPixel& p : blob) {
        tiles.ClearMark(p.column, p.row);
    }
    if (blob.size() >= limit) {
        return std::nullopt;
    }
    const Box box = BoxOf(blob);
    const std::int32_t longer = std::max(box.Width(), box.Height());
    if (longer > kMaxSymbolExtent || longer < kMinSymbolExtent) {
        return std::nullopt;
    }
    // How much longer the blob is along its main axis than across it (a slanting dash has a
    // square box): the square root of the ratio of its second moments, each pixel a unit square.
    double meanColumn = 0;
    double meanRow = 0;
    for (const SymbolPixel& p : blob) {
        meanColumn += p.column;
        meanRow += p.row;
    }
    meanColumn /= double(blob.size());
    meanRow /= double(blob.size());
    double cc = 0;
    double rr = 0;
    double cr = 0;
    for (const SymbolPixel& p : blob) {
        cc += (p.column - meanColumn) * (p.column - meanColumn);
        rr += (p.row - meanRow) * (p.row - meanRow);
        cr += (p.column - meanColumn) * (p.row - meanRow);
    }
    const double n = double(blob.size());
    cc = cc / n + 1.0 / 12;
    rr = rr / n + 1.0 / 12;
    cr /= n;
    const double spread = std::sqrt((cc - rr) * (cc - rr) / 4 + cr * cr);
    const double major = (cc + rr) / 2 + spread;
    const double minor = (cc + rr) / 2 - spread;
    if (std::sqrt(major / minor) > kMaxSymbolAspect) {
        return std::nullopt;
    }
    // A piece of a curve between two others crossing it is cut off by their colours; a symbol
    // stands clear (the one clicked on, at least).
    std::set<std::pair<std::int32_t, std::int32_t>> around;
    std::size_t foreign = 0;
    for (const SymbolPixel& p : blob) {
        for (std::int32_t r = p.row - 1; r <= p.row + 1; ++r) {
            for (std::int32_t c = p.column - 1; c <= p.column + 1; ++c) {
                if (tiles.Inside(c, r) && !CurveColour::IsMember(tiles.Weight(c, r)) &&
                    around.insert({c, r}).second && tiles.Weight(c, r) == CurveColour::kForeign) {
                    ++foreign;
                }
            }
        }
    }
    if (double(foreign) > kMaxCutShare * double(around.size())) {
        return std::nullopt;
    }
    return blob;
}

// The sum of the shares of a blob's pixels and of the faint pixels next to them, and their
// centroid.
struct Weighed {
    double mass = 0;
    TracedPoint centroid{0, 0};
};

Weighed Weigh(TraceTiles& tiles, const Box& box) {
    // The blob's pixels are marked; the faint ones around it are not members of any blob.
    Weighed w;
    double sumColumn = 0;
    double sumRow = 0;
    for (std::int32_t r = box.top - 1; r <= box.bottom + 1; ++r) {
        for (std::int32_t c = box.left - 1; c <= box.right + 1; ++c) {
            if (!tiles.Inside(c, r)) {
                continue;
            }
            const std::uint8_t weight = tiles.Weight(c, r);
            if (weight == CurveColour::kForeign || weight == 0 ||
                (CurveColour::IsMember(weight) && !tiles.Marked(c, r))) {
                continue;
            }
            bool near = tiles.Marked(c, r);
            for (std::int32_t rr = r - 1; rr <= r + 1 && !near; ++rr) {
                for (std::int32_t cc = c - 1; cc <= c + 1 && !near; ++cc) {
                    near = tiles.Inside(cc, rr) && tiles.Marked(cc, rr) &&
                           CurveColour::IsMember(tiles.Weight(cc, rr));
                }
            }
            if (!near) {
                continue;
            }
            const double share = double(weight) / CurveColour::kFullWeight;
            w.mass += share;
            sumColumn += share * c;
            sumRow += share * r;
        }
    }
    w.centroid = {sumColumn / w.mass, sumRow / w.mass};
    return w;
}

// Compares blobs of the symbol's colour with the symbol and finds its centres in them.
class Matcher {
public:
    Matcher(TraceTiles& tiles, const SymbolShape& shape)
        : tiles_(tiles), field_(tiles), shape_(shape) {
        const TracedPoint middle = shape.BoxMiddle();
        const TracedPoint centroid = shape.Centroid();
        auto offset = [](double by) { return std::abs(by) < kMinCentreOffset ? 0 : by; };
        centreOffset_ = {offset(middle.column - centroid.column),
                         offset(middle.row - centroid.row)};
    }

    // The symbols in the blob.
    void Match(const std::vector<SymbolPixel>& blob, std::vector<TracedPoint>& centres) {
        const Box box = BoxOf(blob);
        const Weighed weighed = Weigh(tiles_, box);
        if (weighed.mass < kMinMassShare * shape_.Mass()) {
            return;
        }
        // A blob no larger than the symbol: the symbol where the centroids meet.
        const std::int32_t boxWidth = shape_.Width() - 4;
        const std::int32_t boxHeight = shape_.Height() - 4;
        if (box.Width() <= boxWidth + 2 && box.Height() <= boxHeight + 2) {
            const double left = weighed.centroid.column - shape_.Centroid().column;
            const double top = weighed.centroid.row - shape_.Centroid().row;
            const auto l = std::int32_t(std::lround(left));
            const auto t = std::int32_t(std::lround(top));
            if (shape_.Compare(field_, {}, l, t, left - l, top - t).Score() >= kMinScore) {
                centres.push_back({weighed.centroid.column + centreOffset_.column,
                                   weighed.centroid.row + centreOffset_.row});
                return;
            }
        }
        Search(blob, centres);
    }

private:
    struct Place {
        std::int32_t left;
        std::int32_t top;
        double found;
    };

    // The places in the blob where the symbol is found whole, each the best of those around it;
    // each is then compared with what the blob shows once the others are taken out of it, so
    // that symbols overlapping each other, or drawn over a line of their colour, are told apart.
    void Search(const std::vector<SymbolPixel>& blob, std::vector<TracedPoint>& centres) {
        // Where the symbol's window could lie: its anchor on one of the blob's pixels; from the
        // places that show much of the symbol, the ones around them that show more.
        const TracedPoint centroid = shape_.Centroid();
        const SymbolPixel anchor = shape_.Anchor();
        std::map<std::pair<std::int32_t, std::int32_t>, double> looked;
        auto found = [&](std::int32_t left, std::int32_t top) {
            const auto [at, fresh] = looked.try_emplace({left, top}, 0.0);
            if (fresh) {
                const SymbolShape::Comparison c = shape_.Compare(field_, {}, left, top, 0, 0);
                at->second = c.seen ? c.found : 0.0;
            }
            return at->second;
        };
        std::vector<std::pair<std::int32_t, std::int32_t>> near;
        for (const SymbolPixel& p : blob) {
            const std::int32_t left = p.column - anchor.column;
            const std::int32_t top = p.row - anchor.row;
            if (found(left, top) >= kMinFound - kNearFound) {
                near.emplace_back(left, top);
            }
        }
        for (const auto& [left, top] : near) {
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    found(left + dx, top + dy);
                }
            }
        }
        std::vector<Place> places;
        for (const auto& [at, share] : looked) {
            if (share >= kMinFound) {
                places.push_back({at.first, at.second, share});
            }
        }
        // The places whose symbols explain the blob best, one after another: each the one that
        // adds most to what those before explain, among nearly as good ones the one that leaves
        // least around it.
        std::vector<SymbolShape::Gained> gains;
        for (const Place& p : places) {
            gains.push_back(shape_.Gain(field_, {}, p.left, p.top));
        }
        SymbolResidue model;
        std::vector<Place> picked;
        constexpr double taken = -std::numeric_limits<double>::infinity();
        for (;;) {
            double most = kMinGain;
            for (const SymbolShape::Gained& g : gains) {
                most = std::max(most, g.gain);
            }
            std::optional<std::size_t> best;
            for (std::size_t i = 0; i < gains.size(); ++i) {
                if (gains[i].gain >= most - kGainTie &&
                    (!best || gains[i].leftOver < gains[*best].leftOver)) {
                    best = i;
                }
            }
            if (!best) {
                break;
            }
            const Place& p = places[*best];
            picked.push_back(p);
            gains[*best].gain = taken;
            shape_.AddTo(field_, model, p.left, p.top);
            for (std::size_t i = 0; i < places.size(); ++i) {
                if (gains[i].gain != taken && std::abs(places[i].left - p.left) < shape_.Width() &&
                    std::abs(places[i].top - p.top) < shape_.Height()) {
                    gains[i] = shape_.Gain(field_, model, places[i].left, places[i].top);
                }
            }
        }
        for (std::size_t i = 0; i < picked.size(); ++i) {
            SymbolResidue others;
            for (std::size_t j = 0; j < picked.size(); ++j) {
                if (j != i) {
                    shape_.TakeOut(field_, others, picked[j].left, picked[j].top, 0, 0);
                }
            }
            const Place& p = picked[i];
            auto score = [&](std::int32_t left, std::int32_t top, double dx, double dy) {
                return shape_.Compare(field_, others, left, top, dx, dy).Score();
            };
            const double at = score(p.left, p.top, 0, 0);
            // Between pixels: the peak of a parabola through the scores on either side.
            auto peak = [&](double before, double after) {
                const double curvature = before - 2 * at + after;
                return curvature < 0 ? std::clamp((before - after) / (2 * curvature), -0.5, 0.5)
                                     : 0.0;
            };
            const double dx = peak(score(p.left - 1, p.top, 0, 0), score(p.left + 1, p.top, 0, 0));
            const double dy = peak(score(p.left, p.top - 1, 0, 0), score(p.left, p.top + 1, 0, 0));
            if (score(p.left, p.top, dx, dy) >= kMinScore) {
                centres.push_back({p.left + centroid.column + dx + centreOffset_.column,
                                   p.top + centroid.row + dy + centreOffset_.row});
            }
        }
    }

    TraceTiles& tiles_;
    SymbolField field_;
    const SymbolShape& shape_;
    TracedPoint centreOffset_{0, 0};
};

} // namespace

std::optional<std::vector<TracedPoint>> FindSymbols(const PictureSource& picture,
                                                    std::int32_t column, std::int32_t row,
                                                    const std::optional<PlotFrame>& frame,
                                                    std::int64_t tolerance) {
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height ||
        (frame && !frame->Contains(column, row))) {
        return std::nullopt;
    }
    const Rgb background = DominantColour(picture);
    // A click with nothing near it may lie in a hollow symbol's hole; its outline is then all
    // around it.
    bool inHole = false;
    constexpr CurveColour::Colours colours = CurveColour::Colours::Subsampled;
    std::optional<Seed> seed =
        SeedNear(picture, background, column, row, frame, kSeedRadius, colours);
    if (!seed) {
        seed = SeedNear(picture, background, column, row, frame, kMaxSymbolExtent / 2, colours);
        inHole = true;
    }
    if (!seed) {
        return std::nullopt;
    }
    const CurveColour colour(background, seed->colour, tolerance, colours);
    TraceTiles tiles(picture, colour, frame ? &*frame : nullptr);
    const std::optional<SymbolPixel> start = MemberNear(tiles, {seed->column, seed->row});
    if (!start) {
        return std::nullopt;
    }
    const std::optional<std::vector<SymbolPixel>> clicked = ClickedSymbol(tiles, *start);
    if (!clicked) {
        return std::nullopt;
    }
    const Box clickedBox = BoxOf(*clicked);
    if (inHole && (column <= clickedBox.left || column >= clickedBox.right ||
                   row <= clickedBox.top || row >= clickedBox.bottom)) {
        return std::nullopt;
    }
    // A dash or a dot of a patterned curve is compact too, but the curve goes on from it.
    TraceSettings follow;
    follow.tolerance = tolerance;
    if (const std::optional<FollowedCurve> curve = FollowCurve(picture, column, row, follow, frame);
        curve && curve->path.Length() >
                     std::max(kMinCurveLength,
                              kCurveExtents * std::max(clickedBox.Width(), clickedBox.Height()))) {
        return std::nullopt;
    }
    const SymbolShape shape(tiles, *clicked);
    Matcher matcher(tiles, shape);
    // The part of the picture the frame covers.
    Box area{0, 0, picture.width - 1, picture.height - 1};
    if (frame) {
        const FramePoint corners[] = {frame->topLeft, frame->topRight, frame->bottomRight,
                                      frame->bottomLeft};
        auto least = [&](auto of) {
            double v = of(corners[0]);
            for (const FramePoint& p : corners) {
                v = std::min(v, of(p));
            }
            return v;
        };
        auto most = [&](auto of) {
            double v = of(corners[0]);
            for (const FramePoint& p : corners) {
                v = std::max(v, of(p));
            }
            return v;
        };
        auto columnOf = [](const FramePoint& p) { return p.column; };
        auto rowOf = [](const FramePoint& p) { return p.row; };
        area.left = std::max(area.left, std::int32_t(std::floor(least(columnOf))));
        area.top = std::max(area.top, std::int32_t(std::floor(least(rowOf))));
        area.right = std::min(area.right, std::int32_t(std::ceil(most(columnOf))));
        area.bottom = std::min(area.bottom, std::int32_t(std::ceil(most(rowOf))));
    }
    tiles.Preload(area.left, area.top, area.right, area.bottom);
    std::vector<TracedPoint> centres;
    constexpr std::int32_t side = TraceTiles::kBlockSide;
    for (std::int32_t blockRow = area.top & ~(side - 1); blockRow <= area.bottom;
         blockRow += side) {
        for (std::int32_t blockColumn = area.left & ~(side - 1); blockColumn <= area.right;
             blockColumn += side) {
            if (!tiles.BlockHasUnmarked(blockColumn, blockRow)) {
                continue;
            }
            for (std::int32_t r = std::max(area.top, blockRow);
                 r <= std::min(area.bottom, blockRow + side - 1); ++r) {
                for (std::int32_t c = std::max(area.left, blockColumn);
                     c <= std::min(area.right, blockColumn + side - 1); ++c) {
                    if (tiles.UnmarkedMember(c, r)) {
                        matcher.Match(GrowBlob(tiles, {c, r}, kMaxBlobPixels), centres);
                    }
                }
            }
        }
    }
    LegendBoxes legends(tiles, frame);
    const double clear = std::max(shape.Width(), shape.Height()) / 2.0;
    centres.erase(std::remove_if(centres.begin(), centres.end(),
                                 [&](const TracedPoint& p) { return legends.Encloses(p, clear); }),
                  centres.end());
    std::sort(centres.begin(), centres.end(), [](const TracedPoint& a, const TracedPoint& b) {
        return a.column < b.column || (a.column == b.column && a.row < b.row);
    });
    return centres;
}

} // namespace zelmora
