#pragma once

#include "core/extraction/CurvePath.h"
#include "core/extraction/SymbolField.h"
#include "core/extraction/TraceTiles.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zelmora {

// A pixel of the picture.
struct SymbolPixel {
    std::int32_t column;
    std::int32_t row;
};

// Shares of the symbol colour by pixel (row * width + column), where they differ from the
// picture's: what is left where symbols were taken out of it (SymbolShape::TakeOut), or what a
// set of symbols draws (SymbolShape::AddTo).
using SymbolResidue = std::unordered_map<std::int64_t, float>;

// How a symbol looks, taken from one drawn on the picture: the shares of the symbol colour
// (0 background, 1 the colour itself) over a window around it, and where the window holds
// something that is not the symbol (another colour, another drawing of the same colour), which no
// comparison counts.
class SymbolShape {
public:
    // The symbol made of these curve pixels (8-connected), with the faint edge pixels next to them.
    SymbolShape(TraceTiles& tiles, const std::vector<SymbolPixel>& members);

    // The window, in pixels; its top-left picture pixel where the symbol was taken from.
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Left() const { return left_; }
    std::int32_t Top() const { return top_; }
    // The sum of the shares, and their centroid in window coordinates.
    double Mass() const { return mass_; }
    TracedPoint Centroid() const { return centroid_; }
    // The symbol's own pixel nearest its centroid, in window coordinates: on a hollow symbol's
    // outline, not in its hole.
    SymbolPixel Anchor() const { return anchor_; }
    // The middle of the symbol's box, in window coordinates, its sides read between pixels from
    // how much of the outermost pixels the symbol covers.
    TracedPoint BoxMiddle() const;

    // How the picture compares with the symbol moved so that its window's top-left lies at
    // picture pixel (left, top), and by a further (dx, dy) of at most half a pixel each way: what
    // it finds of the symbol as drawn, and what lies beyond it as the residue leaves it (with the
    // symbols around taken out, the pixels they share with this one count for it, and what they
    // cover does not count against it). Only the pixels that both the symbol and the picture show
    // count: what is drawn over a symbol hides part of it.
    static constexpr double kBeyondWeight = 2;
    struct Comparison {
        // The share of the symbol found there.
        double found = 0;
        // What the window shows beyond the symbol, as a share of it: counted in full inside the
        // symbol's box, and a little in the rim around it, where a touching neighbour reaches.
        double beyond = 0;
        // Whether at least half of the symbol is seen at all.
        bool seen = false;

        // 1 for the same pixels; below 0 for a filled symbol where a hollow one is expected; 0
        // with less than half of the symbol seen. What lies beyond counts twice: a square's
        // corners beyond a circle of its size are a fraction of it.
        double Score() const { return seen ? found - kBeyondWeight * beyond : 0; }
    };
    Comparison Compare(SymbolField& field, const SymbolResidue& residue, std::int32_t left,
                       std::int32_t top, double dx, double dy) const;

    // How much better the symbols of a model explain the picture with this one added at (left,
    // top): the drop in the sum of the differences between the picture and the model (the
    // largest share any of its symbols has at a pixel), as a share of the symbol; near 1 where the
    // symbol is drawn and the model has nothing, near 0 or below where the model's symbols cover
    // it already or where nothing is drawn. And what the window shows beyond both: placed between
    // two overlapping symbols, a symbol explains as much of them as placed on one, but leaves more
    // of them around it. The model and the picture are blurred as in Compare.
    struct Gained {
        double gain = 0;
        double leftOver = 0;
    };
    Gained Gain(SymbolField& field, const SymbolResidue& model, std::int32_t left,
                std::int32_t top) const;
    void AddTo(SymbolField& field, SymbolResidue& model, std::int32_t left, std::int32_t top) const;

    // Takes the symbol's shares, so moved, out of the residue.
    void TakeOut(SymbolField& field, SymbolResidue& residue, std::int32_t left, std::int32_t top,
                 double dx, double dy) const;

private:
    // A grid of the window's size at (x, y), between pixels, and at a pixel (0 outside the
    // window); negative where the window shows something else.
    double Sample(const std::vector<float>& grid, double x, double y) const;
    double At(const std::vector<float>& grid, std::int32_t x, std::int32_t y) const;
    // The picture's shares under the window at (left, top), as the residue leaves them,
    // blurred; -1 where another colour lies.
    std::vector<float> Under(SymbolField& field, const SymbolResidue& residue, std::int32_t left,
                             std::int32_t top) const;

    std::int32_t left_ = 0;
    std::int32_t top_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // Shares by window position, row after row; -1 where something else lies.
    std::vector<float> shares_;
    std::vector<float> blurred_;
    double mass_ = 0;
    TracedPoint centroid_{0, 0};
    SymbolPixel anchor_{0, 0};
};

} // namespace zelmora
