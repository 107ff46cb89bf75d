#include "core/extraction/TickLabels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace zelmora {

namespace {

// A pixel is text from this much darker than the background (grey levels of 255) on.
constexpr std::int32_t kTextInk = 100;
// Labels are looked for this far out beyond the ticks: below the x axis a line of text, left of
// the y axis a long number.
constexpr double kMaxLabelDepthX = 48;
constexpr double kMaxLabelDepthY = 80;
// How much a label's offset from its tick may differ from the other labels' (text and ticks are
// each drawn to whole pixels, a pixel apart at worst), and at a corner, where the tick is taken at
// the side's line rather than where it was drawn.
constexpr double kMaxOffsetSpread = 1.5;
constexpr double kMaxCornerOffsetSpread = 2;
// The labels' text is grouped this far towards the side too, where a label of the other axis at
// the corner may reach.
constexpr std::int32_t kCornerText = 24;
// The crop's margin of background around the label's glyphs.
constexpr std::int32_t kCropMargin = 3;

std::int32_t Grey(Rgb p) {
    return (299 * p.r + 587 * p.g + 114 * p.b + 500) / 1000;
}

// The connected groups of text pixels (8-neighbours) of a box of the picture, and which group
// each pixel belongs to (-1: none), on the background grey the labels stand on.
struct Groups {
    GlyphBox area;
    std::int32_t background = 255;
    std::vector<GlyphBox> boxes;
    std::vector<std::int32_t> of;
    std::vector<std::uint8_t> grey;

    std::size_t Index(std::int32_t c, std::int32_t r) const {
        return std::size_t(r - area.top) * std::size_t(area.Width()) + std::size_t(c - area.left);
    }
    std::int32_t At(std::int32_t c, std::int32_t r) const { return of[Index(c, r)]; }
    // Whether a pixel is text at least half as dark as text is.
    bool Faint(std::int32_t c, std::int32_t r) const {
        return background - grey[Index(c, r)] >= kTextInk / 2;
    }
};

// The connected groups (8-neighbours) of the pixels of `area` that `set` holds, their boxes; `of`
// tells each pixel's group (-1: none).
std::vector<GlyphBox> Connect(const std::vector<bool>& set, const GlyphBox& area,
                              std::vector<std::int32_t>& of) {
    const auto w = std::size_t(area.Width());
    const std::size_t size = set.size();
    of.assign(size, -1);
    std::vector<GlyphBox> boxes;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < size; ++start) {
        if (!set[start] || of[start] >= 0) {
            continue;
        }
        const auto id = std::int32_t(boxes.size());
        GlyphBox box{area.right, area.bottom, area.left, area.top};
        of[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const auto c = std::int32_t(i % w);
            const auto r = std::int32_t(i / w);
            box.left = std::min(box.left, area.left + c);
            box.right = std::max(box.right, area.left + c + 1);
            box.top = std::min(box.top, area.top + r);
            box.bottom = std::max(box.bottom, area.top + r + 1);
            for (std::int32_t dr = -1; dr <= 1; ++dr) {
                for (std::int32_t dc = -1; dc <= 1; ++dc) {
                    const std::int32_t nc = c + dc;
                    const std::int32_t nr = r + dr;
                    if (nc < 0 || nr < 0 || nc >= area.Width() || nr >= area.Height()) {
                        continue;
                    }
                    const std::size_t n = std::size_t(nr) * w + std::size_t(nc);
                    if (set[n] && of[n] < 0) {
                        of[n] = id;
                        stack.push_back(n);
                    }
                }
            }
        }
        boxes.push_back(box);
    }
    return boxes;
}

// The groups of `area`, text told from the grey most common in `ground` (the page around a plot
// may be another colour than the plot, and the picture's most common colour that of either).
Groups GroupText(RgbTiles& tiles, GlyphBox area, GlyphBox ground) {
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, tiles.Width());
    area.bottom = std::min(area.bottom, tiles.Height());
    Groups groups;
    groups.area = area;
    if (area.Width() <= 0 || area.Height() <= 0) {
        groups.area = {};
        return groups;
    }
    const std::size_t w = std::size_t(area.Width());
    const std::size_t size = w * std::size_t(area.Height());
    groups.grey.resize(size);
    std::array<std::int32_t, 256> histogram{};
    for (std::int32_t r = area.top; r < area.bottom; ++r) {
        for (std::int32_t c = area.left; c < area.right; ++c) {
            const std::size_t i = std::size_t(r - area.top) * w + std::size_t(c - area.left);
            const std::int32_t g = Grey(tiles.At(c, r));
            groups.grey[i] = std::uint8_t(g);
            if (r >= ground.top && r < ground.bottom && c >= ground.left && c < ground.right) {
                ++histogram[std::size_t(g)];
            }
        }
    }
    groups.background =
        std::int32_t(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    std::vector<bool> ink(size);
    for (std::size_t i = 0; i < size; ++i) {
        ink[i] = groups.background - groups.grey[i] >= kTextInk;
    }
    groups.boxes = Connect(ink, area, groups.of);
    return groups;
}

// A label's centre along the side.
double CentreOf(const GlyphBox& box, Axis axis) {
    return axis == Axis::X ? (box.left + box.right - 1) / 2.0 : (box.top + box.bottom - 1) / 2.0;
}

bool Overlap(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1) {
    return a0 < b1 && b0 < a1;
}

bool Overlap(const GlyphBox& a, const GlyphBox& b) {
    return Overlap(a.left, a.right, b.left, b.right) && Overlap(a.top, a.bottom, b.top, b.bottom);
}

GlyphBox Union(const GlyphBox& a, const GlyphBox& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The label's grey crop: its box and a margin, contrast stretched, every pixel of text that is
// not the label's own made background.
GreyCrop CropOf(const Groups& groups, const std::vector<std::int32_t>& members, GlyphBox box) {
    box = {box.left - kCropMargin, box.top - kCropMargin, box.right + kCropMargin,
           box.bottom + kCropMargin};
    GreyCrop crop;
    crop.width = box.Width();
    crop.height = box.Height();
    crop.pixels.assign(std::size_t(crop.width) * std::size_t(crop.height), 255);
    std::int32_t darkest = 255;
    for (std::int32_t r = box.top; r < box.bottom; ++r) {
        for (std::int32_t c = box.left; c < box.right; ++c) {
            if (c >= groups.area.left && c < groups.area.right && r >= groups.area.top &&
                r < groups.area.bottom) {
                darkest = std::min<std::int32_t>(darkest,
                                                 groups.grey[std::size_t(r - groups.area.top) *
                                                                 std::size_t(groups.area.Width()) +
                                                             std::size_t(c - groups.area.left)]);
            }
        }
    }
    const std::int32_t span = std::max(1, groups.background - darkest);
    for (std::int32_t r = box.top; r < box.bottom; ++r) {
        for (std::int32_t c = box.left; c < box.right; ++c) {
            if (c < groups.area.left || c >= groups.area.right || r < groups.area.top ||
                r >= groups.area.bottom) {
                continue;
            }
            const std::int32_t group = groups.At(c, r);
            if (group >= 0 && std::find(members.begin(), members.end(), group) == members.end()) {
                continue;
            }
            const std::int32_t g =
                groups.grey[std::size_t(r - groups.area.top) * std::size_t(groups.area.Width()) +
                            std::size_t(c - groups.area.left)];
            crop.pixels[std::size_t(r - box.top) * std::size_t(crop.width) +
                        std::size_t(c - box.left)] =
                std::uint8_t(std::clamp((g - darkest) * 255 / span, 0, 255));
        }
    }
    return crop;
}

// A label as the picture shows it: the text groups it is made of and their box.
struct Label {
    std::vector<std::int32_t> members;
    GlyphBox box;
    std::int32_t glyphHeight = 0;
};

void Join(Label& label, const Groups& groups, std::int32_t i) {
    const GlyphBox& b = groups.boxes[std::size_t(i)];
    label.box = label.members.empty() ? b : Union(label.box, b);
    label.members.push_back(i);
    label.glyphHeight = std::max(label.glyphHeight, b.Height());
}

std::int32_t MedianHeight(const Groups& groups, const std::vector<std::int32_t>& members) {
    std::vector<std::int32_t> heights;
    for (const std::int32_t i : members) {
        heights.push_back(groups.boxes[std::size_t(i)].Height());
    }
    std::sort(heights.begin(), heights.end());
    return heights.empty() ? 0 : heights[heights.size() / 2];
}

// Whether a group is shaped as a minus: short, wide and in the middle of a line `height` high
// from `top`.
bool MinusShaped(const GlyphBox& b, std::int32_t top, std::int32_t height) {
    return b.Height() <= 0.3 * height && b.Width() >= 1.5 * b.Height() &&
           b.top >= top + 0.2 * height && b.bottom <= top + 0.8 * height;
}

// The labels of the text line nearest the side: below the x axis the first row of text, split
// into labels where the gap between glyphs is wider than half a glyph; left of the y axis the
// first column of text, split into labels where no row is shared, each cut where a gap wider than
// 0.4 of a glyph leaves text to its left (a rotated axis title beside it; a minus stays). The
// groups are taken from an area that reaches past the labels' band towards the side, which
// begins at row `band` (x) or ends before column `band` (y): groups that reach that row or
// column belong to other text (a label of the other axis at the corner, whole there rather than
// cut into pieces by the band's edge), with the points and commas among its glyphs; and so do
// groups that begin below row `lowest` (the x axis's labels under the frame's bottom left corner,
// beside the y axis's last one).
std::vector<Label> NearestLabels(const Groups& groups, Axis axis, std::int32_t band,
                                 std::int32_t lowest) {
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> heights;
    std::vector<GlyphBox> other;
    for (std::size_t i = 0; i < groups.boxes.size(); ++i) {
        const GlyphBox& b = groups.boxes[i];
        if (axis == Axis::X ? b.top > band : b.right < band) {
            order.push_back(std::int32_t(i));
            heights.push_back(b.Height());
        } else {
            other.push_back(b);
        }
    }
    std::vector<Label> labels;
    if (order.empty()) {
        return labels;
    }
    std::sort(heights.begin(), heights.end());
    const std::int32_t usual = heights[heights.size() / 2];
    // The other text's lines: its glyphs of a glyph's size, side by side; a point or a comma
    // between them is theirs.
    std::erase_if(
        other, [&](const GlyphBox& b) { return b.Height() > 2 * usual || b.Width() > 2 * usual; });
    std::sort(other.begin(), other.end(),
              [](const GlyphBox& a, const GlyphBox& b) { return a.left < b.left; });
    std::vector<GlyphBox> otherLines;
    for (const GlyphBox& b : other) {
        if (!otherLines.empty() && b.left - otherLines.back().right <= usual &&
            Overlap(b.top, b.bottom, otherLines.back().top, otherLines.back().bottom)) {
            otherLines.back() = Union(otherLines.back(), b);
        } else {
            otherLines.push_back(b);
        }
    }
    std::erase_if(order, [&](std::int32_t i) {
        const GlyphBox& b = groups.boxes[std::size_t(i)];
        const GlyphBox near{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1};
        return 2 * b.Height() < usual &&
               std::any_of(otherLines.begin(), otherLines.end(),
                           [&](const GlyphBox& line) { return Overlap(line, near); });
    });
    if (order.empty()) {
        return labels;
    }
    // Of those below, the glyphs (not the points and commas of the labels above).
    std::erase_if(order, [&](std::int32_t i) {
        const GlyphBox& b = groups.boxes[std::size_t(i)];
        return b.top > lowest && 2 * b.Height() >= usual;
    });
    if (order.empty()) {
        return labels;
    }
    auto box = [&](std::int32_t i) -> const GlyphBox& { return groups.boxes[std::size_t(i)]; };
    std::sort(order.begin(), order.end(), [&](std::int32_t i, std::int32_t j) {
        return axis == Axis::X ? box(i).top < box(j).top : box(i).right > box(j).right;
    });
    // The line: the groups that overlap it across, joined nearest first, from the first group of
    // a glyph's size on (a speck of noise before it starts no line).
    const auto first = std::find_if(order.begin(), order.end(), [&](std::int32_t i) {
        return 2 * std::max(box(i).Height(), box(i).Width()) >= usual;
    });
    if (first == order.end()) {
        return labels;
    }
    std::vector<std::int32_t> line;
    std::int32_t from = axis == Axis::X ? box(*first).top : box(*first).left;
    std::int32_t to = axis == Axis::X ? box(*first).bottom : box(*first).right;
    const std::int32_t gap = std::max<std::int32_t>(3, usual / 2);
    for (const std::int32_t i : order) {
        const GlyphBox& b = box(i);
        if (axis == Axis::X ? b.top >= to : b.right + gap < from) {
            break;
        }
        if (axis == Axis::X ? b.bottom <= from : b.left >= to) {
            continue; // a speck before the line
        }
        line.push_back(i);
        if (axis == Axis::X) {
            to = std::max(to, b.bottom);
        } else {
            from = std::min(from, b.left);
        }
    }
    const std::int32_t height = MedianHeight(groups, line);
    std::sort(line.begin(), line.end(), [&](std::int32_t i, std::int32_t j) {
        return axis == Axis::X ? box(i).left < box(j).left : box(i).top < box(j).top;
    });
    std::vector<std::vector<std::int32_t>> parts;
    GlyphBox last;
    for (const std::int32_t i : line) {
        const GlyphBox& b = box(i);
        const bool joins = !parts.empty() && (axis == Axis::X ? b.left - last.right <= height / 2
                                                              : b.top < last.bottom);
        if (!joins) {
            parts.emplace_back();
            last = b;
        }
        parts.back().push_back(i);
        last = Union(last, b);
    }
    for (std::vector<std::int32_t>& part : parts) {
        if (axis == Axis::Y) {
            std::sort(part.begin(), part.end(),
                      [&](std::int32_t i, std::int32_t j) { return box(i).left > box(j).left; });
            std::int32_t left = box(part.front()).left;
            GlyphBox whole = box(part.front());
            std::int32_t tallest = 0;
            for (const std::int32_t i : part) {
                whole = Union(whole, box(i));
                tallest = std::max(tallest, box(i).Height());
            }
            for (std::size_t k = 1; k < part.size(); ++k) {
                const GlyphBox& b = box(part[k]);
                const bool minus = k + 1 == part.size() && MinusShaped(b, whole.top, tallest);
                if (left - b.right > 0.4 * tallest && !minus) {
                    part.resize(k);
                    break;
                }
                left = std::min(left, b.left);
            }
        }
        Label label;
        for (const std::int32_t i : part) {
            Join(label, groups, i);
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

// A glyph of a label: its box and the groups it is made of.
struct Glyph {
    GlyphBox box;
    std::vector<std::int32_t> members;
};

// Whether faint text joins two glyphs within the box around both (the thin strokes of one glyph
// that the threshold broke).
bool FaintlyJoined(const Groups& groups, const Glyph& a, const Glyph& b) {
    const GlyphBox box = Union(a.box, b.box);
    auto inside = [&](std::int32_t c, std::int32_t r) {
        return c >= box.left && c < box.right && r >= box.top && r < box.bottom;
    };
    auto of = [&](const Glyph& g, std::int32_t c, std::int32_t r) {
        return std::find(g.members.begin(), g.members.end(), groups.At(c, r)) != g.members.end();
    };
    std::vector<std::uint8_t> seen(std::size_t(box.Width()) * std::size_t(box.Height()));
    auto mark = [&](std::int32_t c, std::int32_t r) -> std::uint8_t& {
        return seen[std::size_t(r - box.top) * std::size_t(box.Width()) +
                    std::size_t(c - box.left)];
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> stack;
    for (std::int32_t r = box.top; r < box.bottom; ++r) {
        for (std::int32_t c = box.left; c < box.right; ++c) {
            if (of(a, c, r)) {
                mark(c, r) = 1;
                stack.emplace_back(c, r);
            }
        }
    }
    while (!stack.empty()) {
        const auto [c, r] = stack.back();
        stack.pop_back();
        if (of(b, c, r)) {
            return true;
        }
        for (std::int32_t dr = -1; dr <= 1; ++dr) {
            for (std::int32_t dc = -1; dc <= 1; ++dc) {
                const std::int32_t nc = c + dc;
                const std::int32_t nr = r + dr;
                if (inside(nc, nr) && !mark(nc, nr) && groups.Faint(nc, nr)) {
                    mark(nc, nr) = 1;
                    stack.emplace_back(nc, nr);
                }
            }
        }
    }
    return false;
}

// The glyphs of a label from left to right: its groups, a piece that lies over or under a taller
// one (a stroke of a digit that the threshold cut off) joined to it, and two narrow pieces side
// by side that faint text joins into no wider than high (the two halves of a thin 0).
std::vector<Glyph> GlyphsOf(const Groups& groups, const std::vector<std::int32_t>& members) {
    std::vector<Glyph> pieces;
    for (const std::int32_t m : members) {
        pieces.push_back({groups.boxes[std::size_t(m)], {m}});
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const Glyph& a, const Glyph& b) { return a.box.Height() > b.box.Height(); });
    std::vector<Glyph> joined;
    for (const Glyph& g : pieces) {
        const auto over = std::find_if(joined.begin(), joined.end(), [&](const Glyph& j) {
            const std::int32_t shared =
                std::min(j.box.right, g.box.right) - std::max(j.box.left, g.box.left);
            return 2 * shared >= g.box.Width() && shared > 0;
        });
        if (over == joined.end()) {
            joined.push_back(g);
        } else {
            over->box = Union(over->box, g.box);
            over->members.push_back(g.members.front());
        }
    }
    std::sort(joined.begin(), joined.end(),
              [](const Glyph& a, const Glyph& b) { return a.box.left < b.box.left; });
    std::vector<Glyph> glyphs;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        const GlyphBox& a = joined[i].box;
        if (i + 1 < joined.size()) {
            const GlyphBox& b = joined[i + 1].box;
            const std::int32_t h = std::max(a.Height(), b.Height());
            const std::int32_t shared = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            const GlyphBox both = Union(a, b);
            if (a.Width() <= 0.45 * h && b.Width() <= 0.45 * h && both.Width() <= h &&
                shared >= 0.7 * std::min(a.Height(), b.Height()) &&
                FaintlyJoined(groups, joined[i], joined[i + 1])) {
                Glyph whole = joined[i];
                whole.box = both;
                whole.members.insert(whole.members.end(), joined[i + 1].members.begin(),
                                     joined[i + 1].members.end());
                glyphs.push_back(std::move(whole));
                ++i;
                continue;
            }
        }
        glyphs.push_back(joined[i]);
    }
    return glyphs;
}

// The glyph cut in two at the column of least ink in its middle half, that column left to
// neither part: digits that the threshold let run together. Nothing where a part would be empty.
std::optional<std::pair<Glyph, Glyph>> Cut(const Groups& groups, const Glyph& glyph) {
    const GlyphBox& b = glyph.box;
    auto own = [&](std::int32_t c, std::int32_t r) {
        const std::int32_t group = groups.At(c, r);
        return std::find(glyph.members.begin(), glyph.members.end(), group) != glyph.members.end();
    };
    std::int32_t best = -1;
    std::int32_t leastInk = 0;
    for (std::int32_t c = b.left + b.Width() / 4; c < b.right - b.Width() / 4; ++c) {
        std::int32_t ink = 0;
        for (std::int32_t r = b.top; r < b.bottom; ++r) {
            if (own(c, r)) {
                ink += groups.background - groups.grey[std::size_t(r - groups.area.top) *
                                                           std::size_t(groups.area.Width()) +
                                                       std::size_t(c - groups.area.left)];
            }
        }
        const bool nearer =
            std::abs(2 * c + 1 - (b.left + b.right)) < std::abs(2 * best + 1 - (b.left + b.right));
        if (best < 0 || ink < leastInk || (ink == leastInk && nearer)) {
            best = c;
            leastInk = ink;
        }
    }
    if (best < 0) {
        return std::nullopt;
    }
    Glyph left{{b.right, b.bottom, b.left, b.top}, glyph.members};
    Glyph right = left;
    for (std::int32_t r = b.top; r < b.bottom; ++r) {
        for (std::int32_t c = b.left; c < b.right; ++c) {
            if (c != best && own(c, r)) {
                GlyphBox& part = c < best ? left.box : right.box;
                part = {std::min(part.left, c), std::min(part.top, r), std::max(part.right, c + 1),
                        std::max(part.bottom, r + 1)};
            }
        }
    }
    if (left.box.Width() <= 0 || right.box.Width() <= 0) {
        return std::nullopt;
    }
    return std::pair{left, right};
}

// The glyphs with each of digit height wider than one digit can be (wider than high, or much wider
// than the axis's usual digit) cut in two, and the parts again while they are.
std::vector<GlyphBox> CutWide(const Groups& groups, std::vector<Glyph> glyphs, double digitWidth) {
    std::int32_t tallest = 0;
    for (const Glyph& g : glyphs) {
        tallest = std::max(tallest, g.box.Height());
    }
    std::vector<GlyphBox> cut;
    while (!glyphs.empty()) {
        const Glyph g = glyphs.front();
        glyphs.erase(glyphs.begin());
        const bool wide = g.box.Height() >= 0.75 * tallest &&
                          (g.box.Width() > g.box.Height() || g.box.Width() > 1.6 * digitWidth);
        const auto parts = wide ? Cut(groups, g) : std::nullopt;
        if (!parts) {
            cut.push_back(g.box);
            continue;
        }
        glyphs.insert(glyphs.begin(), {parts->first, parts->second});
    }
    return cut;
}

} // namespace

TickLabels FindTickLabels(RgbTiles& tiles, const AxisGeometry& g, const AxisTicks& ticks,
                          const PlotFrame& frame) {
    TickLabels found;
    const std::vector<double>& t = ticks.positions;
    if (t.size() < 2) {
        return found;
    }
    std::vector<double> spacings;
    for (std::size_t k = 1; k < t.size(); ++k) {
        spacings.push_back(t[k] - t[k - 1]);
    }
    std::sort(spacings.begin(), spacings.end());
    const double spacing = spacings[spacings.size() / 2];
    const double start = ticks.reach + 1;
    const double margin = std::max(20.0, 0.6 * spacing);
    const double middle = (g.From() + g.To()) / 2;
    GlyphBox band;
    if (g.axis == Axis::X) {
        band = {std::int32_t(g.From() - margin), g.Row(middle, start),
                std::int32_t(g.To() + margin) + 1, g.Row(middle, start + kMaxLabelDepthX)};
    } else {
        band = {g.Column(middle, start + kMaxLabelDepthY), std::int32_t(g.From() - margin),
                g.Column(middle, start) + 1, std::int32_t(g.To() + margin) + 1};
    }
    GlyphBox area = band;
    if (g.axis == Axis::X) {
        area.top -= kCornerText;
    } else {
        area.right += kCornerText;
    }
    const Groups groups = GroupText(tiles, area, band);
    const std::vector<Label> labels =
        g.axis == Axis::X
            ? NearestLabels(groups, g.axis, band.top, std::numeric_limits<std::int32_t>::max())
            : NearestLabels(groups, g.axis, band.right, std::int32_t(g.To()) + 2);
    std::vector<std::int32_t> owner(t.size(), -1);
    std::vector<std::size_t> matched(labels.size(), t.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const GlyphBox& box = labels[i].box;
        const double centre = CentreOf(box, g.axis);
        const double extent = g.axis == Axis::X ? box.Width() : box.Height();
        if (box.Height() > 1.6 * labels[i].glyphHeight) {
            found.merged = true; // rotated, or lines of text run together
            continue;
        }
        // The label's tick: the longest within reach of its centre (a labelled tick is longer
        // than the unlabelled ones beside it); none where another as long is within reach too.
        const double reach = 1.5 + 0.2 * box.Height();
        std::size_t nearest = t.size();
        bool ambiguous = false;
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (std::abs(t[k] - centre) > reach) {
                continue;
            }
            if (nearest == t.size() || ticks.lengths[k] > 1.3 * ticks.lengths[nearest]) {
                nearest = k;
                ambiguous = false;
            } else if (ticks.lengths[k] * 1.3 >= ticks.lengths[nearest]) {
                ambiguous = true;
            }
        }
        if (nearest == t.size() || ambiguous) {
            found.merged = found.merged || extent > 1.5 * spacing;
            continue;
        }
        matched[i] = nearest;
        owner[nearest] = owner[nearest] == -1 ? std::int32_t(i) : -2;
    }
    // Labels stand the same way beside their ticks (centred, or a little off): one that stands
    // otherwise has been matched with a tick drawn elsewhere than where its label says.
    std::vector<double> offsets;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (matched[i] != t.size()) {
            offsets.push_back(CentreOf(labels[i].box, g.axis) - t[matched[i]]);
        }
    }
    std::sort(offsets.begin(), offsets.end());
    const double usual = offsets.empty() ? 0 : offsets[offsets.size() / 2];
    std::vector<std::size_t> taken;
    auto spread = [&](std::size_t k) {
        // A tick at a corner stands where the side's line does, not where a tick was drawn.
        return t[k] == g.From() || t[k] == g.To() ? kMaxCornerOffsetSpread : kMaxOffsetSpread;
    };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (matched[i] == t.size() || owner[matched[i]] != std::int32_t(i) ||
            std::abs(CentreOf(labels[i].box, g.axis) - t[matched[i]] - usual) >
                spread(matched[i])) {
            continue; // no tick's, one of two beside the same tick, or one that stands otherwise
        }
        taken.push_back(i);
    }
    // The usual width of a digit along the axis: of the glyphs of digit height, the wider half
    // of those wider than a 1.
    std::vector<std::vector<Glyph>> glyphsOf;
    std::vector<std::int32_t> widths;
    for (const std::size_t i : taken) {
        glyphsOf.push_back(GlyphsOf(groups, labels[i].members));
        std::int32_t tallest = 0;
        for (const Glyph& glyph : glyphsOf.back()) {
            tallest = std::max(tallest, glyph.box.Height());
        }
        for (const Glyph& glyph : glyphsOf.back()) {
            if (glyph.box.Height() >= 0.75 * tallest && glyph.box.Width() >= 0.45 * tallest) {
                widths.push_back(glyph.box.Width());
            }
        }
    }
    std::sort(widths.begin(), widths.end());
    const double digitWidth = widths.empty() ? 0 : widths[widths.size() / 2];
    for (std::size_t k = 0; k < taken.size(); ++k) {
        const std::size_t i = taken[k];
        const Label& label = labels[i];
        const std::vector<GlyphBox> glyphs = CutWide(groups, glyphsOf[k], digitWidth);
        const std::size_t raised = RaisedTail(glyphs);
        if (raised == 0) {
            found.labels.push_back(
                {t[matched[i]], label.box, glyphs, CropOf(groups, label.members, label.box), {}});
            continue;
        }
        const std::int32_t split = glyphs[glyphs.size() - raised].left;
        Label line;
        Label exponent;
        for (const std::int32_t m : label.members) {
            Join(groups.boxes[std::size_t(m)].left < split ? line : exponent, groups, m);
        }
        found.labels.push_back({t[matched[i]], label.box, glyphs,
                                CropOf(groups, line.members, line.box),
                                CropOf(groups, exponent.members, exponent.box)});
    }
    if (labels.empty()) {
        return found;
    }
    std::vector<std::int32_t> heights;
    double labelsEnd = start;
    for (const Label& label : labels) {
        heights.push_back(label.box.Height());
        labelsEnd = std::max(labelsEnd, g.axis == Axis::X ? label.box.bottom - g.CentreAt(g.To())
                                                          : g.CentreAt(g.To()) - label.box.left);
    }
    std::sort(heights.begin(), heights.end());
    const double h = heights[heights.size() / 2];
    // Where an offset or a multiplier stands: below the x labels at the axis's right end, above
    // the y axis's top end.
    GlyphBox end;
    const FramePoint corner = frame.topLeft;
    if (g.axis == Axis::X) {
        end = {std::int32_t(g.To() - 4 * h), g.Row(g.To(), start), std::int32_t(g.To() + 8 * h),
               g.Row(g.To(), labelsEnd + 3 * h)};
    } else {
        end = {std::int32_t(corner.column - 8 * h), std::int32_t(corner.row - 3 * h),
               std::int32_t(corner.column + 4 * h), std::int32_t(corner.row - 2)};
    }
    // Marks that reach it from the frame (a tick, the end of a side) are no text: the area is
    // grouped as far as the frame, and groups that reach past the end's edge there left out.
    GlyphBox reach = end;
    if (g.axis == Axis::X) {
        reach.top = g.Row(g.To(), 0);
    } else {
        reach.bottom = std::int32_t(corner.row) + 2;
    }
    const Groups endGroups = GroupText(tiles, reach, end);
    for (const GlyphBox& b : endGroups.boxes) {
        const bool labelled = std::any_of(labels.begin(), labels.end(),
                                          [&](const Label& l) { return Overlap(l.box, b); });
        const bool fromFrame = g.axis == Axis::X ? b.top <= end.top : b.bottom >= end.bottom;
        if (Overlap(b, end) && !labelled && !fromFrame) {
            found.endText = true;
        }
    }
    return found;
}

} // namespace zelmora
