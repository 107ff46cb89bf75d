/*
 * Builds a template of one symbol from its pixels and measures how well it fits at a place in the
 * picture. The constructor cuts a window around the symbol and keeps its shares both plain and
 * blurred, with -1 for what is not known, which the comparisons leave out. Callers own two kinds
 * of map that share one type and must not be mixed: AddTo fills a model of blurred shares for
 * Gain, while TakeOut fills a residue of unblurred shares, which Compare blurs through Under. The
 * shape itself does not change once built.
 */
#include "core/extraction/SymbolShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelmora {

namespace {

// The window reaches this many pixels beyond the symbol's box: its faint edges, and a little
// room to move it by.
constexpr std::int32_t kMargin = 2;
// What the rim around the symbol's box shows beyond the symbol counts this much: a neighbour
// touching the symbol reaches into it.
constexpr double kRimWeight = 0.25;
// Shares this much above the symbol's are noise (a JPEG's ringing around a stroke), not something
// beyond it.
constexpr double kNoise = 0.1;
// A symbol must show at least this share of itself to be compared at all.
constexpr double kMinSeen = 0.5;
// Fainter pixels lie outside the symbol's box.
constexpr double kFaintest = 0.05;

double ShareOf(std::uint8_t weight) {
    return double(weight) / CurveColour::kFullWeight;
}

// Numbers pixels row by row, as the key of residues and models alike: in a picture 100 wide,
// column 5 of row 2 is 205.
std::int64_t Key(const TraceTiles& tiles, std::int32_t column, std::int32_t row) {
    return std::int64_t(row) * tiles.Width() + column;
}

} // namespace

// The members are given in picture coordinates and there must be at least one. The centroid and
// the anchor are kept relative to the window's top left corner, so a caller adds the window's
// place to get back to the picture.
SymbolShape::SymbolShape(TraceTiles& tiles, const std::vector<SymbolPixel>& members) {
    std::int32_t minColumn = members.front().column;
    std::int32_t maxColumn = minColumn;
    std::int32_t minRow = members.front().row;
    std::int32_t maxRow = minRow;
    for (const SymbolPixel& p : members) {
        minColumn = std::min(minColumn, p.column);
        maxColumn = std::max(maxColumn, p.column);
        minRow = std::min(minRow, p.row);
        maxRow = std::max(maxRow, p.row);
    }
    left_ = minColumn - kMargin;
    top_ = minRow - kMargin;
    // Members in columns 10 to 18 give a left side of 8 and a width of 13: nine columns and the
    // margin on both sides.
    width_ = maxColumn - minColumn + 1 + 2 * kMargin;
    height_ = maxRow - minRow + 1 + 2 * kMargin;
    const auto index = [&](std::int32_t column, std::int32_t row) {
        return std::size_t(row - top_) * std::size_t(width_) + std::size_t(column - left_);
    };
    // Weights alone cannot tell the symbol from another drawing of its colour that reaches into
    // the window, so its own pixels are flagged.
    std::vector<bool> own(std::size_t(width_) * std::size_t(height_), false);
    for (const SymbolPixel& p : members) {
        own[index(p.column, p.row)] = true;
    }
    auto nextToOwn = [&](std::int32_t column, std::int32_t row) {
        for (std::int32_t r = std::max(top_, row - 1); r <= std::min(top_ + height_ - 1, row + 1);
             ++r) {
            for (std::int32_t c = std::max(left_, column - 1);
                 c <= std::min(left_ + width_ - 1, column + 1); ++c) {
                if (own[index(c, r)]) {
                    return true;
                }
            }
        }
        return false;
    };
    shares_.assign(own.size(), 0.0F);
    double sumColumn = 0;
    double sumRow = 0;
    for (std::int32_t row = top_; row < top_ + height_; ++row) {
        for (std::int32_t column = left_; column < left_ + width_; ++column) {
            float& share = shares_[index(column, row)];
            if (!tiles.Inside(column, row)) {
                // Not known rather than empty: a 0 here would claim that the symbol has nothing
                // there.
                share = -1;
                continue;
            }
            const std::uint8_t weight = tiles.Weight(column, row);
            if (own[index(column, row)]) {
                share = float(ShareOf(weight));
            } else if (weight == CurveColour::kForeign || CurveColour::IsMember(weight)) {
                // Another colour, or another drawing of the symbol's colour.
                share = -1;
                // Skips the sums below, which a share of -1 would falsify.
                continue;
            } else if (nextToOwn(column, row)) {
                // Faint pixels touching the symbol are its soft edge and count in its mass; those
                // farther off keep the 0 they were filled with.
                share = float(ShareOf(weight));
            }
            mass_ += share;
            sumColumn += double(share) * (column - left_);
            sumRow += double(share) * (row - top_);
        }
    }
    centroid_ = {sumColumn / mass_, sumRow / mass_};
    // The centroid of a hollow symbol can fall in its hole, so the anchor is the member nearest to
    // it: a search that lays the anchor on drawn pixels then still meets the symbol.
    double nearest = std::numeric_limits<double>::infinity();
    for (const SymbolPixel& p : members) {
        const double d =
            std::hypot(p.column - left_ - centroid_.column, p.row - top_ - centroid_.row);
        if (d < nearest) {
            nearest = d;
            anchor_ = {p.column - left_, p.row - top_};
        }
    }
    blurred_ = BlurGrid(shares_, width_, height_);
}

TracedPoint SymbolShape::BoxMiddle() const {
    // The strongest share in each column and each row.
    std::vector<double> columns(std::size_t(width_), 0.0);
    // Both start at 0, so shares of -1 never win and a column or row of nothing else counts as
    // empty.
    std::vector<double> rows(std::size_t(height_), 0.0);
    for (std::int32_t y = 0; y < height_; ++y) {
        for (std::int32_t x = 0; x < width_; ++x) {
            const double share = At(shares_, x, y);
            columns[std::size_t(x)] = std::max(columns[std::size_t(x)], share);
            rows[std::size_t(y)] = std::max(rows[std::size_t(y)], share);
        }
    }
    // The pixel (i) covers i - 0.5 .. i + 0.5; an outermost one covered by a share s has the side
    // s inside its outer edge.
    auto middle = [](const std::vector<double>& strongest) {
        // With strongest shares 0, 0, 0.4, 1, 1, 0.2, 0 the sides lie at 2.5 - 0.4 = 2.1 and 4.5 +
        // 0.2 = 4.7, which puts the middle at 3.4. Both scans stop inside the list even when
        // everything in it is faint.
        std::size_t first = 0;
        while (first + 1 < strongest.size() && strongest[first] < kFaintest) {
            ++first;
        }
        std::size_t last = strongest.size() - 1;
        while (last > first && strongest[last] < kFaintest) {
            --last;
        }
        const double low = double(first) + 0.5 - std::min(1.0, strongest[first]);
        const double high = double(last) - 0.5 + std::min(1.0, strongest[last]);
        return (low + high) / 2;
    };
    return {middle(columns), middle(rows)};
}

double SymbolShape::At(const std::vector<float>& grid, std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return grid[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

double SymbolShape::Sample(const std::vector<float>& grid, double x, double y) const {
    if (x == std::floor(x) && y == std::floor(y)) {
        return At(grid, std::int32_t(x), std::int32_t(y));
    }
    const auto x0 = std::int32_t(std::floor(x));
    const auto y0 = std::int32_t(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    double sum = 0;
    for (std::int32_t j = 0; j <= 1; ++j) {
        for (std::int32_t i = 0; i <= 1; ++i) {
            const double weight = (i == 0 ? 1 - fx : fx) * (j == 0 ? 1 - fy : fy);
            // Without this, an unknown neighbour that contributes nothing would still spoil a
            // point lying exactly on a row or column.
            if (weight == 0) {
                continue;
            }
            const double share = At(grid, x0 + i, y0 + j);
            if (share < 0) {
                return -1;
            }
            sum += weight * share;
        }
    }
    return sum;
}

// The window as the residue leaves it: pixels without an entry keep the picture's share. Blurring
// comes last because residues hold unblurred shares, and the result must be comparable with the
// blurred template.
std::vector<float> SymbolShape::Under(SymbolField& field, const SymbolResidue& residue,
                                      std::int32_t left, std::int32_t top) const {
    std::vector<float> under(shares_.size(), -1.0F);
    for (std::int32_t y = 0; y < height_; ++y) {
        for (std::int32_t x = 0; x < width_; ++x) {
            const std::int32_t column = left + x;
            const std::int32_t row = top + y;
            float value = field.Share(column, row);
            if (value >= 0) {
                const auto kept = residue.find(Key(field.Tiles(), column, row));
                if (kept != residue.end()) {
                    value = kept->second;
                }
            }
            under[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = value;
        }
    }
    return BlurGrid(under, width_, height_);
}

SymbolShape::Comparison SymbolShape::Compare(SymbolField& field, const SymbolResidue& residue,
                                             std::int32_t left, std::int32_t top, double dx,
                                             double dy) const {
    // What the symbols taken out leave, where there are any.
    const std::vector<float> rest =
        residue.empty() ? std::vector<float>() : Under(field, residue, left, top);
    double expected = 0;
    double found = 0;
    double beyond = 0;
    double seen = 0;
    for (std::int32_t y = 0; y < height_; ++y) {
        for (std::int32_t x = 0; x < width_; ++x) {
            // Subtracting the shift moves the template right and down by dx and dy.
            const double t = Sample(blurred_, x - dx, y - dy);
            const double p = field.At(left + x, top + y);
            if (t < 0) {
                continue;
            }
            expected += t;
            if (p < 0) {
                continue;
            }
            seen += t;
            // Measured on the picture itself, not on the rest, so a symbol partly covered by
            // others of its colour is still found whole. For t = 0.6 and p = 0.9 with no residue,
            // found grows by 0.6 and beyond by 0.2, or by 0.05 on the rim.
            found += std::min(t, p);
            const bool inBox =
                x >= kMargin && y >= kMargin && x < width_ - kMargin && y < height_ - kMargin;
            const double left_over = rest.empty() ? p : At(rest, x, y);
            beyond += std::max(0.0, left_over - t - kNoise) * (inBox ? 1 : kRimWeight);
        }
    }
    // Too much hidden gives no verdict; the test for zero also guards the divisions below.
    if (seen < kMinSeen * expected || seen == 0) {
        return {};
    }
    return {found / seen, beyond / seen, true};
}

// Tells how much closer the model comes to the picture with this symbol added, per unit of the
// symbol's mass. A perfect fit on unexplained pixels gives 1, and one on empty ground gives -1.
SymbolShape::Gained SymbolShape::Gain(SymbolField& field, const SymbolResidue& model,
                                      std::int32_t left, std::int32_t top) const {
    double gain = 0;
    double left_over = 0;
    double mass = 0;
    for (std::int32_t y = 0; y < height_; ++y) {
        for (std::int32_t x = 0; x < width_; ++x) {
            const double t = At(blurred_, x, y);
            if (t < 0) {
                continue;
            }
            // What another colour hides gains nothing, but counts in the symbol's mass.
            mass += t;
            const double p = field.At(left + x, top + y);
            if (p < 0) {
                continue;
            }
            const auto known = model.find(Key(field.Tiles(), left + x, top + y));
            const double m = known != model.end() ? double(known->second) : 0.0;
            // Overlapping symbols cover the same pixels instead of adding up, hence the larger
            // share. With p = 0.8 and t = 0.8, an empty model gains 0.8, but one already holding
            // 0.8 gains nothing.
            const double drawn = std::max(m, t);
            gain += std::abs(p - m) - std::abs(p - drawn);
            left_over += std::max(0.0, p - drawn - kNoise);
        }
    }
    return mass > 0 ? Gained{gain / mass, left_over / mass} : Gained{};
}

void SymbolShape::AddTo(SymbolField& field, SymbolResidue& model, std::int32_t left,
                        std::int32_t top) const {
    for (std::int32_t y = 0; y < height_; ++y) {
        for (std::int32_t x = 0; x < width_; ++x) {
            const double t = At(blurred_, x, y);
            if (t <= 0) {
                continue;
            }
            float& m = model[Key(field.Tiles(), left + x, top + y)];
            // Has to combine shares the way Gain does, or the gains worked out next would not
            // match the model.
            m = std::max(m, float(t));
        }
    }
}

// Each call subtracts from what earlier calls left, starting from the picture's share: 0.9 less
// 0.6 leaves 0.3, and another 0.6 leaves 0.
void SymbolShape::TakeOut(SymbolField& field, SymbolResidue& residue, std::int32_t left,
                          std::int32_t top, double dx, double dy) const {
    for (std::int32_t y = 0; y < height_; ++y) {
        for (std::int32_t x = 0; x < width_; ++x) {
            const double t = Sample(shares_, x - dx, y - dy);
            const std::int32_t column = left + x;
            const std::int32_t row = top + y;
            const float share = field.Share(column, row);
            if (t <= 0 || share < 0) {
                continue;
            }
            const std::int64_t key = Key(field.Tiles(), column, row);
            const auto kept = residue.find(key);
            const double p = kept != residue.end() ? double(kept->second) : double(share);
            // Stopping at 0 matters because the blur in Under would take a negative share for an
            // unknown pixel.
            residue[key] = float(std::max(0.0, p - t));
        }
    }
}

} // namespace zelmora
