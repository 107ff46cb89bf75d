#include "core/extraction/TickLabels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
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
// Labels are looked for this far past the side's ends, at least: a label centred on a tick at a
// corner reaches past it by half its length, below the x axis half a long number, beside the y
// axis half a line of text; and at least this share of the usual spacing of the ticks.
constexpr double kEndMarginX = 36;
constexpr double kEndMarginY = 20;
constexpr double kEndMarginShare = 0.6;
// How much a label's offset from its tick may differ from the other labels' (text and ticks are
// each drawn to whole pixels, a pixel apart at worst), and at a corner, where the tick is taken at
// the side's line rather than where it was drawn.
constexpr double kMaxOffsetSpread = 1.5;
constexpr double kMaxCornerOffsetSpread = 2;
// The labels' text is grouped this far towards the side too, where a label of the other axis at
// the corner may reach.
constexpr std::int32_t kCornerText = 24;
// A label wider than this share of the ticks' usual spacing that no tick's reach takes in is
// labels run together (rotated, or crowded).
constexpr double kMaxLabelShare = 1.5;
// Labels run together below the x axis are told apart at gaps wider than this share of their
// glyphs' height: digits and separators stand closer.
constexpr double kRunTogetherGap = 0.35;
// A glyph as wide as this share of a digit more or less than a whole number of digits holds no
// whole number of them.
constexpr double kMaxDigitsOff = 0.35;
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

// Where a label was centred along the side. Below the x axis a label is centred on its tick by
// its digits' advances, each digit centred in its own: its glyphs' middle lies off that centre by
// a quarter of the difference of its first and last digits' widths (a 1 is narrower than the
// others). Beside the y axis its glyphs' middle.
double PrintedCentre(const Groups& groups, const Label& label, Axis axis) {
    const double centre = CentreOf(label.box, axis);
    if (axis == Axis::Y) {
        return centre;
    }
    const GlyphBox* first = nullptr;
    const GlyphBox* last = nullptr;
    for (const std::int32_t m : label.members) {
        const GlyphBox& b = groups.boxes[std::size_t(m)];
        if (b.Height() >= 0.75 * label.glyphHeight) {
            first = first == nullptr || b.left < first->left ? &b : first;
            last = last == nullptr || b.right > last->right ? &b : last;
        }
    }
    return first == nullptr ? centre : centre + (first->Width() - last->Width()) / 4.0;
}

// The labels below the x axis, each that `runTogether` holds to be labels run together cut where a
// gap between its glyphs is wider than kRunTogetherGap of its glyphs' height into the pieces with
// a digit in them: labels printed so close that the gaps between them are narrower than those
// NearestLabels splits at.
std::vector<Label> SplitRunTogether(const Groups& groups, const std::vector<Label>& labels,
                                    const std::function<bool(const GlyphBox&)>& runTogether) {
    std::vector<Label> split;
    for (const Label& label : labels) {
        if (!runTogether(label.box)) {
            split.push_back(label);
            continue;
        }
        std::vector<std::int32_t> members = label.members;
        std::sort(members.begin(), members.end(), [&](std::int32_t i, std::int32_t j) {
            return groups.boxes[std::size_t(i)].left < groups.boxes[std::size_t(j)].left;
        });
        std::vector<Label> pieces(1);
        std::int32_t right = groups.boxes[std::size_t(members.front())].right;
        for (const std::int32_t m : members) {
            const GlyphBox& b = groups.boxes[std::size_t(m)];
            if (b.left - right > kRunTogetherGap * label.glyphHeight) {
                pieces.emplace_back();
            }
            Join(pieces.back(), groups, m);
            right = std::max(right, b.right);
        }
        std::erase_if(
            pieces, [&](const Label& piece) { return 2 * piece.glyphHeight < label.glyphHeight; });
        if (pieces.size() < 2) {
            split.push_back(label);
            continue;
        }
        split.insert(split.end(), pieces.begin(), pieces.end());
    }
    return split;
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

// The labels of the text line nearest the side: below the x axis the first row of text, split
// into labels where the gap between glyphs is wider than half a glyph; left of the y axis the
// first column of text, split into labels where no row is shared (but for a digit's foot), each cut
// where a gap wider than 0.4 of a glyph leaves text to its left (a rotated axis title beside it; a
// minus stays). The groups are taken from an area that reaches past the labels' band towards the
// side, which begins at row `band` (x) or ends before column `band` (y): groups that reach that row
// or column belong to other text (a label of the other axis at the corner, whole there rather than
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
        // Beside the y axis, a flat piece a row or two below a label's rows joins it where faint
        // text does: the foot of a digit whose thin stroke above it the threshold cut off.
        const bool foot = axis == Axis::Y && !parts.empty() && b.top <= last.bottom + 2 &&
                          4 * b.Height() <= height && b.Width() >= 2 * b.Height() &&
                          FaintlyJoined(groups, {last, parts.back()}, {b, {i}});
        const bool joins = !parts.empty() && (axis == Axis::X ? b.left - last.right <= height / 2
                                                              : b.top < last.bottom || foot);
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

// The glyph cut in two at the column of least ink among columns [from, to) (the one nearest their
// middle of those with as little), that column left to neither part: digits that the threshold
// let run together. Nothing where a part would be empty.
std::optional<std::pair<Glyph, Glyph>> Cut(const Groups& groups, const Glyph& glyph,
                                           std::int32_t from, std::int32_t to) {
    const GlyphBox& b = glyph.box;
    auto own = [&](std::int32_t c, std::int32_t r) {
        const std::int32_t group = groups.At(c, r);
        return std::find(glyph.members.begin(), glyph.members.end(), group) != glyph.members.end();
    };
    from = std::max(from, b.left + 1);
    to = std::min(to, b.right - 1);
    std::int32_t best = -1;
    std::int32_t leastInk = 0;
    for (std::int32_t c = from; c < to; ++c) {
        std::int32_t ink = 0;
        for (std::int32_t r = b.top; r < b.bottom; ++r) {
            if (own(c, r)) {
                ink += groups.background - groups.grey[std::size_t(r - groups.area.top) *
                                                           std::size_t(groups.area.Width()) +
                                                       std::size_t(c - groups.area.left)];
            }
        }
        const bool nearer =
            std::abs(2 * c + 1 - (from + to)) < std::abs(2 * best + 1 - (from + to));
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

std::int32_t Tallest(const std::vector<Glyph>& glyphs) {
    std::int32_t tallest = 0;
    for (const Glyph& g : glyphs) {
        tallest = std::max(tallest, g.box.Height());
    }
    return tallest;
}

// How the digits of an axis's labels are printed.
struct DigitPitch {
    // The usual width of a digit's glyph: of the glyphs of digit height wider than a 1, the median
    // (glyphs of digits run together among them).
    double width = 0;
    // From one digit to the next, and the gap it leaves between two digits' glyphs.
    double advance = 0;
    double gap = 0;
};

// The digits' pitch. The advance is the median distance between the centres of two glyphs of
// single digits wider than a 1 side by side in a label (digits are printed at one advance,
// centred in it); where no two stand side by side, the digits run together wherever they do, and
// half a pixel more than the widest glyph of a single digit is the advance. The gap is the advance
// less the median width of those glyphs.
DigitPitch PitchOf(const std::vector<std::vector<Glyph>>& glyphsOf) {
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> singles;
    std::vector<std::int32_t> advances; // twice the distances: between centres of whole pixels
    for (const std::vector<Glyph>& glyphs : glyphsOf) {
        const std::int32_t tallest = Tallest(glyphs);
        auto digit = [&](const GlyphBox& g) {
            return g.Height() >= 0.75 * tallest && g.Width() >= 0.45 * tallest;
        };
        auto single = [&](const GlyphBox& g) { return digit(g) && g.Width() < 0.9 * g.Height(); };
        for (std::size_t k = 0; k < glyphs.size(); ++k) {
            const GlyphBox& g = glyphs[k].box;
            if (digit(g)) {
                widths.push_back(g.Width());
            }
            if (!single(g)) {
                continue;
            }
            singles.push_back(g.Width());
            if (k + 1 < glyphs.size() && single(glyphs[k + 1].box)) {
                const GlyphBox& next = glyphs[k + 1].box;
                advances.push_back(next.left + next.right - g.left - g.right);
            }
        }
    }
    DigitPitch pitch;
    if (widths.empty() || singles.empty()) {
        return pitch;
    }
    std::sort(widths.begin(), widths.end());
    std::sort(singles.begin(), singles.end());
    std::sort(advances.begin(), advances.end());
    pitch.width = widths[widths.size() / 2];
    pitch.advance = advances.empty() ? singles.back() + 0.5 : advances[advances.size() / 2] / 2.0;
    pitch.gap = std::max(0.0, pitch.advance - singles[singles.size() / 2]);
    return pitch;
}

// The glyph cut into `count` digits at the pitch, each cut at the column of least ink near where
// the pitch puts the gap between two digits.
std::vector<GlyphBox> CutDigits(const Groups& groups, const Glyph& glyph, long count, double gap) {
    const GlyphBox& b = glyph.box;
    const double advance = (b.Width() + gap) / double(count);
    const double reach = std::max(1.0, advance / 4);
    std::vector<GlyphBox> digits;
    Glyph rest = glyph;
    for (long k = 1; k < count; ++k) {
        const double between = b.left + double(k) * advance - gap / 2;
        const auto parts = Cut(groups, rest, std::int32_t(std::floor(between - reach)),
                               std::int32_t(std::ceil(between + reach)) + 1);
        if (!parts) {
            break;
        }
        digits.push_back(parts->first.box);
        rest = parts->second;
    }
    digits.push_back(rest.box);
    return digits;
}

// The glyphs, each of digit height wider than one digit can be (wider than high, or much wider
// than the axis's usual digit: a minus run into a digit) cut in two in its middle half, and the
// parts of digit height again while they are.
std::vector<Glyph> CutWide(const Groups& groups, std::vector<Glyph> glyphs,
                           const DigitPitch& pitch) {
    const std::int32_t tallest = Tallest(glyphs);
    std::vector<Glyph> cut;
    while (!glyphs.empty()) {
        const Glyph g = glyphs.front();
        glyphs.erase(glyphs.begin());
        const GlyphBox& b = g.box;
        const bool wide = b.Height() >= 0.75 * tallest &&
                          (b.Width() > b.Height() || b.Width() > 1.6 * pitch.width);
        const auto parts =
            wide ? Cut(groups, g, b.left + b.Width() / 4, b.right - b.Width() / 4) : std::nullopt;
        if (!parts) {
            cut.push_back(g);
            continue;
        }
        glyphs.insert(glyphs.begin(), {parts->first, parts->second});
    }
    return cut;
}

// The glyphs with each run of glyphs of digit height side by side (the digits between a label's
// signs and separators) that is as wide as a whole number of digits at the axis's pitch (within a
// third of a digit) but holds another number of glyphs cut into that many: digits the threshold
// let run together, or a thin digit it broke. Empty where no run is.
std::vector<GlyphBox> CutDigitRuns(const Groups& groups, const std::vector<Glyph>& glyphs,
                                   const DigitPitch& pitch) {
    const std::int32_t tallest = Tallest(glyphs);
    auto tall = [&](const Glyph& g) { return g.box.Height() >= 0.75 * tallest; };
    const double gap = pitch.gap;
    std::vector<GlyphBox> cut;
    bool recut = false;
    for (std::size_t i = 0; i < glyphs.size();) {
        if (!tall(glyphs[i])) {
            cut.push_back(glyphs[i++].box);
            continue;
        }
        Glyph run = glyphs[i];
        std::size_t end = i + 1;
        for (; end < glyphs.size() && tall(glyphs[end]); ++end) {
            run.box = Union(run.box, glyphs[end].box);
            run.members.insert(run.members.end(), glyphs[end].members.begin(),
                               glyphs[end].members.end());
        }
        const double digits = pitch.advance > 0 ? (run.box.Width() + gap) / pitch.advance : 0;
        const long count = std::lround(digits);
        if (count >= 1 && std::abs(digits - double(count)) <= kMaxDigitsOff &&
            std::size_t(count) != end - i) {
            const std::vector<GlyphBox> parts = CutDigits(groups, run, count, gap);
            cut.insert(cut.end(), parts.begin(), parts.end());
            recut = true;
        } else {
            for (; i < end; ++i) {
                cut.push_back(glyphs[i].box);
            }
        }
        i = end;
    }
    return recut ? cut : std::vector<GlyphBox>{};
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
    const double margin =
        std::max(g.axis == Axis::X ? kEndMarginX : kEndMarginY, kEndMarginShare * spacing);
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
    // A label's tick: the longest within reach of its centre (a labelled tick is longer than the
    // unlabelled ones beside it); none where another as long is within reach too.
    auto tickOf = [&](const GlyphBox& box) {
        const double centre = CentreOf(box, g.axis);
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
        return ambiguous ? t.size() : nearest;
    };
    // A label longer than its tick's share of the side and beside no tick: labels run together.
    auto runTogether = [&](const GlyphBox& box) {
        return (g.axis == Axis::X ? box.Width() : box.Height()) > kMaxLabelShare * spacing &&
               tickOf(box) == t.size();
    };
    std::vector<Label> labels =
        g.axis == Axis::X
            ? NearestLabels(groups, g.axis, band.top, std::numeric_limits<std::int32_t>::max())
            : NearestLabels(groups, g.axis, band.right, std::int32_t(g.To()) + 2);
    if (g.axis == Axis::X) {
        labels = SplitRunTogether(groups, labels, runTogether);
    }
    std::vector<std::int32_t> owner(t.size(), -1);
    std::vector<std::size_t> matched(labels.size(), t.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const GlyphBox& box = labels[i].box;
        if (box.Height() > 1.6 * labels[i].glyphHeight) {
            found.merged = true; // rotated, or lines of text run together
            continue;
        }
        const std::size_t nearest = tickOf(box);
        if (nearest == t.size()) {
            found.merged = found.merged || runTogether(box);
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
            offsets.push_back(PrintedCentre(groups, labels[i], g.axis) - t[matched[i]]);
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
            std::abs(PrintedCentre(groups, labels[i], g.axis) - t[matched[i]] - usual) >
                spread(matched[i])) {
            continue; // no tick's, one of two beside the same tick, or one that stands otherwise
        }
        taken.push_back(i);
    }
    std::vector<std::vector<Glyph>> glyphsOf;
    for (const std::size_t i : taken) {
        glyphsOf.push_back(GlyphsOf(groups, labels[i].members));
    }
    const DigitPitch pitch = PitchOf(glyphsOf);
    for (std::size_t k = 0; k < taken.size(); ++k) {
        const std::size_t i = taken[k];
        const Label& label = labels[i];
        const std::vector<Glyph> whole = CutWide(groups, glyphsOf[k], pitch);
        std::vector<GlyphBox> glyphs;
        for (const Glyph& glyph : whole) {
            glyphs.push_back(glyph.box);
        }
        const std::size_t raised = RaisedTail(glyphs);
        if (raised == 0) {
            found.labels.push_back({t[matched[i]],
                                    label.box,
                                    glyphs,
                                    CutDigitRuns(groups, whole, pitch),
                                    CropOf(groups, label.members, label.box),
                                    {}});
            continue;
        }
        const std::int32_t split = glyphs[glyphs.size() - raised].left;
        Label line;
        Label exponent;
        for (const std::int32_t m : label.members) {
            Join(groups.boxes[std::size_t(m)].left < split ? line : exponent, groups, m);
        }
        found.labels.push_back({t[matched[i]],
                                label.box,
                                glyphs,
                                {},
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
