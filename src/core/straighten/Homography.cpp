/*
 * Builds and combines plane mappings held as 3 x 3 matrices, stored row by row and applied to
 * (column, row, 1). Through goes by way of the unit square: it inverts the mapping from the square
 * to the first four points and follows it with the one to the second four. A common factor in all
 * nine terms cancels in Map's division, so matrices are rescaled freely to bring the last term to
 * 1.
 */
#include "core/straighten/Homography.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

namespace {

using Matrix = std::array<double, 9>;

// Twice the signed area of the triangle o, p, q: 0 when they lie on one line.
double Cross(FramePoint o, FramePoint p, FramePoint q) {
    return (p.column - o.column) * (q.row - o.row) - (p.row - o.row) * (q.column - o.column);
}

// Whether three of the four points lie on one line, up to rounding at the points' own scale.
bool ThreeInLine(const std::array<FramePoint, 4>& p) {
    double span = 0;
    for (const FramePoint& a : p) {
        for (const FramePoint& b : p) {
            span = std::max(span, std::hypot(a.column - b.column, a.row - b.row));
        }
    }
    // An area grows with the square of the scale, so the limit does too: points up to 1000 pixels
    // apart need more than 0.001.
    const double least = 1e-9 * span * span;
    for (std::size_t skip = 0; skip < 4; ++skip) {
        std::array<FramePoint, 3> three;
        for (std::size_t i = 0, n = 0; i < 4; ++i) {
            if (i != skip) {
                three[n++] = p[i];
            }
        }
        // Written as a negated comparison so that a NaN counts as in line, as do four coinciding
        // points, where both sides are 0.
        if (!(std::abs(Cross(three[0], three[1], three[2])) > least)) {
            return true;
        }
    }
    return false;
}

// The mapping of the unit square's corners (0, 0), (1, 0), (1, 1), (0, 1) to the four points, in
// closed form; the points must not have three in a line.
Matrix SquareTo(const std::array<FramePoint, 4>& q) {
    const double dx1 = q[1].column - q[2].column;
    const double dx2 = q[3].column - q[2].column;
    const double dx3 = q[0].column - q[1].column + q[2].column - q[3].column;
    const double dy1 = q[1].row - q[2].row;
    const double dy2 = q[3].row - q[2].row;
    const double dy3 = q[0].row - q[1].row + q[2].row - q[3].row;
    double g = 0;
    double h = 0;
    // Both sums are 0 for a parallelogram, which needs no perspective, so g and h stay exactly 0.
    if (dx3 != 0 || dy3 != 0) {
        // Twice the area of the triangle of points 1, 2 and 3, hence not 0 when no three are in
        // line. For (0, 0), (2, 0), (1, 1), (0, 1) it is -1, giving g = 0 and h = 1; the square's
        // corner (1, 1) then maps to (2 / 2, 2 / 2) = (1, 1).
        const double det = dx1 * dy2 - dx2 * dy1;
        g = (dx3 * dy2 - dx2 * dy3) / det;
        h = (dx1 * dy3 - dx3 * dy1) / det;
    }
    return {q[1].column - q[0].column + g * q[1].column,
            q[3].column - q[0].column + h * q[3].column,
            q[0].column,
            q[1].row - q[0].row + g * q[1].row,
            q[3].row - q[0].row + h * q[3].row,
            q[0].row,
            g,
            h,
            1};
}

// The product applies r first, then l.
Matrix Product(const Matrix& l, const Matrix& r) {
    Matrix p{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            for (std::size_t k = 0; k < 3; ++k) {
                p[3 * i + j] += l[3 * i + k] * r[3 * k + j];
            }
        }
    }
    return p;
}

// The same mapping with its last term 1, where it is not 0.
Matrix Normalised(Matrix m) {
    // A last term of 0 means the origin maps to infinity; such a matrix is still valid and is left
    // as it is.
    if (m[8] != 0 && std::isfinite(m[8])) {
        const double last = m[8];
        for (double& term : m) {
            term /= last;
        }
    }
    return m;
}

std::optional<Matrix> Inverted(const Matrix& m) {
    // The adjugate is the inverse times the determinant. That factor does not change the mapping,
    // so the determinant is only tested, never divided by.
    const Matrix adjugate{
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    const double det = m[0] * adjugate[0] + m[1] * adjugate[3] + m[2] * adjugate[6];
    if (!(std::abs(det) > 0) || !std::isfinite(det)) {
        return std::nullopt;
    }
    return Normalised(adjugate);
}

} // namespace

std::optional<Homography> Homography::Through(const std::array<FramePoint, 4>& from,
                                              const std::array<FramePoint, 4>& to) {
    if (ThreeInLine(from) || ThreeInLine(to)) {
        return std::nullopt;
    }
    const std::optional<Matrix> toSquare = Inverted(SquareTo(from));
    if (!toSquare) {
        return std::nullopt;
    }
    const Matrix m = Normalised(Product(SquareTo(to), *toSquare));
    // Normalised passes a last term that is not finite through unchanged, so overflow in the
    // products is caught here.
    if (!std::all_of(m.begin(), m.end(), [](double term) { return std::isfinite(term); })) {
        return std::nullopt;
    }
    return Homography(m);
}

Homography Homography::Similarity(const std::array<FramePoint, 4>& from,
                                  const std::array<FramePoint, 4>& to) {
    FramePoint fromMean;
    FramePoint toMean;
    for (std::size_t i = 0; i < 4; ++i) {
        fromMean.column += from[i].column / 4;
        fromMean.row += from[i].row / 4;
        toMean.column += to[i].column / 4;
        toMean.row += to[i].row / 4;
    }
    // As complex numbers, to = z from + shift with z = a + i b, the least-squares z.
    double dot = 0;
    double cross = 0;
    double norm = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const double px = from[i].column - fromMean.column;
        const double py = from[i].row - fromMean.row;
        const double qx = to[i].column - toMean.column;
        const double qy = to[i].row - toMean.row;
        // The sums of conj(p) q, real part in dot and imaginary part in cross. For p = (1, 0) and
        // q = (0, 1) they are 0 and 1, so a = 0 and b = 1: a quarter turn.
        dot += px * qx + py * qy;
        cross += px * qy - py * qx;
        norm += px * px + py * py;
    }
    // With all `from` points in one place no turn or scale can be derived, and only the shift
    // between the means remains.
    if (!(norm > 0)) {
        return Shift(toMean.column - fromMean.column, toMean.row - fromMean.row);
    }
    const double a = dot / norm;
    const double b = cross / norm;
    // The shift terms carry one mean onto the other: with a = 0, b = 1 and means (2, 3) and (10,
    // 10) they are 13 and 8, and (2, 3) goes to (-3 + 13, 2 + 8).
    return Homography({a, -b, toMean.column - (a * fromMean.column - b * fromMean.row), b, a,
                       toMean.row - (b * fromMean.column + a * fromMean.row), 0, 0, 1});
}

Homography Homography::Shift(double column, double row) {
    return Homography({1, 0, column, 0, 1, row, 0, 0, 1});
}

FramePoint Homography::Map(FramePoint p) const {
    // Not tested for 0: on the line that maps to infinity the result is not finite, so callers
    // that may reach it check Denominator first.
    const double w = Denominator(p);
    return {(m_[0] * p.column + m_[1] * p.row + m_[2]) / w,
            (m_[3] * p.column + m_[4] * p.row + m_[5]) / w};
}

std::optional<Homography> Homography::Inverse() const {
    const std::optional<Matrix> inverse = Inverted(m_);
    if (!inverse) {
        return std::nullopt;
    }
    return Homography(*inverse);
}

Homography Homography::After(const Homography& first) const {
    // The order matters: doubling and then shifting by 5 takes 3 to 11, the other way round to 16.
    // Two similarities give g = h = 0 again.
    return Homography(Normalised(Product(m_, first.m_)));
}

} // namespace zelmora
