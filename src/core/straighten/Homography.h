#pragma once

#include "core/extraction/PlotFrame.h"

#include <array>
#include <optional>

namespace zelmora {

// A projective mapping of the picture plane: (column, row) goes to
// ((a c + b r + t) / (g c + h r + 1), (d c + e r + u) / (g c + h r + 1)). A rotation, a scaling
// and a shift (a similarity) have g = h = 0. Points are in picture pixels, a pixel's centre at its
// whole column and row.
class Homography {
public:
    // The identity.
    Homography() = default;

    // The mapping that takes each of the four points `from` to the point of `to` with its index:
    // nothing when three of either four lie on one line (no such mapping, or no single one).
    static std::optional<Homography> Through(const std::array<FramePoint, 4>& from,
                                             const std::array<FramePoint, 4>& to);
    // The rotation, uniform scaling and shift that takes the points `from` nearest to the points
    // `to`, by least squares; the identity for points that all coincide.
    static Homography Similarity(const std::array<FramePoint, 4>& from,
                                 const std::array<FramePoint, 4>& to);
    // A shift by (column, row).
    static Homography Shift(double column, double row);

    FramePoint Map(FramePoint p) const;
    // g c + h r + 1 at the point: where it is 0 the point maps to infinity, and its sign tells the
    // side of that line the point lies on.
    double Denominator(FramePoint p) const { return m_[6] * p.column + m_[7] * p.row + m_[8]; }
    bool IsSimilarity() const { return m_[6] == 0 && m_[7] == 0; }
    // The mapping back; nothing when this one is singular.
    std::optional<Homography> Inverse() const;
    // This mapping after `first`: p goes to Map(first.Map(p)).
    Homography After(const Homography& first) const;

    // The terms a, b, t, d, e, u, g, h and the last one (1 after Through and Similarity), row by
    // row.
    const std::array<double, 9>& Terms() const { return m_; }

private:
    explicit Homography(const std::array<double, 9>& m) : m_(m) {}

    std::array<double, 9> m_{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

} // namespace zelmora
