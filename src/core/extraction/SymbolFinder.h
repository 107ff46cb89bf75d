#pragma once

#include "core/PictureSource.h"
#include "core/extraction/CurveColour.h"
#include "core/extraction/CurvePath.h"
#include "core/extraction/PlotFrame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zelmora {

// A compact symbol's box is at most this many pixels wide and high (a 15-pixel marker with its
// edge and anti-aliasing), at least kMinSymbolExtent in its larger side, and the symbol at most
// kMaxSymbolAspect times as long along its main axis as across it: larger drawings are curves,
// smaller ones dots and longer ones dashes of a curve.
inline constexpr std::int32_t kMaxSymbolExtent = 20;
inline constexpr std::int32_t kMinSymbolExtent = 4;
inline constexpr double kMaxSymbolAspect = 2.2;

// Every symbol of the colour and shape of the one at picture pixel (column, row), inside the frame
// when one is given (the whole picture without one): the symbols' centres, read between pixels,
// from left to right.
//
// The symbol clicked is the drawing nearest the pixel (SeedNear) when the pixels of its colour
// connected to it make a compact blob; its look (SymbolShape) is what the others are compared
// with. The picture is searched for every blob of the colour, and each is compared with the
// symbol where it is: a blob that is one symbol has it at its centroid, a larger one (symbols that
// touch each other, or a line of their colour) is taken apart by placing the symbol where it
// matches best, taking it out and looking again. Drawings of the colour that look otherwise
// (another shape, text, a filled symbol where a hollow one was clicked) are left out, and so are
// the symbols inside a framed legend box. A symbol's centre is the middle of its box, which for a
// triangle lies off its centroid.
//
// Nothing when there is no compact symbol at the pixel (a curve, a dash or dot of one that curve
// following follows far beyond it, or nothing at all): the click is for curve following then.
std::optional<std::vector<TracedPoint>>
FindSymbols(const PictureSource& picture, std::int32_t column, std::int32_t row,
            const std::optional<PlotFrame>& frame,
            std::int64_t tolerance = CurveColour::kDefaultTolerance);

} // namespace zelmora
