#pragma once

#include <vector>

namespace zelmora {

// A point of a followed curve in picture pixels, on the stroke's centre line.
struct TracedPoint {
    double column;
    double row;
};

// A followed curve: its centre line as a chain of positions in drawing order, from one end to
// the other; a closed one (a loop) comes back to its first position.
struct CurvePath {
    std::vector<TracedPoint> centres;
    bool closed = false;

    // The length along the chain, in pixels.
    double Length() const;
};

// Points along the path at most `spacing` pixels apart along it: its first position, then one
// every `spacing` pixels, and its last position.
std::vector<TracedPoint> PointsAlong(const CurvePath& path, double spacing);

// The path's crossings of each of the columns, in the order the path makes them.
std::vector<TracedPoint> PointsAtColumns(const CurvePath& path, const std::vector<double>& columns);

// The parts of the path that lie between the two columns (in either order), each starting and
// ending on a column where it crosses one, in the path's order.
std::vector<CurvePath> PartsBetween(const CurvePath& path, double from, double to);

} // namespace zelmora
