/*
 * Keeps a square matrix in one vector and inverts it column by column. For each column Invert has
 * FindPivot choose a row, SwapRows bring it to the diagonal, ScaleRow bring the pivot to 1 and
 * SubtractRowMultiple clear the column in the other rows. The same steps with the same factors run
 * on a second matrix, which ends up holding the inverse.
 */
#include "core/TMatrixClass.h"

#include "core/CheckedMath.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace zelmora {

TMatrixClass::TMatrixClass(std::int32_t size)
    : dimension(size),
      elements(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0) {}

std::size_t TMatrixClass::Index(std::int32_t row, std::int32_t column) const {
    // Both factors are widened before the product, so it is not formed in 32 bits. With dimension
    // 3, (2, 1) gives 2 * 3 + 1 = 7.
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(dimension) +
           static_cast<std::size_t>(column);
}

double& TMatrixClass::At(std::int32_t row, std::int32_t column) {
    return elements[Index(row, column)];
}

double TMatrixClass::At(std::int32_t row, std::int32_t column) const {
    return elements[Index(row, column)];
}

void TMatrixClass::SetElement(std::int32_t row, std::int32_t column, double value) {
    At(row, column) = value;
}

double TMatrixClass::GetElement(std::int32_t row, std::int32_t column) const {
    return At(row, column);
}

void TMatrixClass::SwapRows(std::int32_t row1, std::int32_t row2) {
    for (std::int32_t k = 0; k < dimension; ++k) {
        std::swap(At(row1, k), At(row2, k));
    }
}

void TMatrixClass::ScaleRow(std::int32_t row, double factor) {
    for (std::int32_t k = 0; k < dimension; ++k) {
        At(row, k) = NarrowToDouble(static_cast<long double>(At(row, k)) * factor);
    }
}

void TMatrixClass::SubtractRowMultiple(std::int32_t row, std::int32_t sourceRow, double factor) {
    for (std::int32_t k = 0; k < dimension; ++k) {
        At(row, k) = NarrowToDouble(static_cast<long double>(At(row, k)) -
                                    static_cast<long double>(At(sourceRow, k)) * factor);
    }
}

std::int32_t TMatrixClass::FindPivot(std::int32_t column) const {
    std::int32_t best = -1;
    // Rows above the diagonal already hold the pivots of earlier columns, so the search must not
    // take them. Candidates 0, -4, 4 give the row of -4, since a later equal value does not
    // replace it.
    for (std::int32_t i = column; i < dimension; ++i) {
        const double a = std::fabs(At(i, column));
        // A NaN fails both comparisons, so it is never chosen.
        if (a > 0 && (best < 0 || a > std::fabs(At(best, column)))) {
            best = i;
        }
    }
    return best;
}

bool TMatrixClass::Invert() {
    // E starts as the identity and receives every row operation applied to this matrix.
    TMatrixClass e(dimension);
    for (std::int32_t i = 0; i < dimension; ++i) {
        e.SetElement(i, i, 1.0);
    }
    for (std::int32_t c = 0; c < dimension; ++c) {
        const std::int32_t p = FindPivot(c);
        if (p < 0) {
            return false;
        }
        if (p != c) {
            SwapRows(c, p);
            e.SwapRows(c, p);
        }
        // Taken before ScaleRow overwrites At(c, c), as both matrices need the same factor: a
        // pivot of 4 gives 0.25. FindPivot has ruled out a zero divisor.
        const double f = NarrowToDouble(CheckedDivide(1.0L, At(c, c)));
        ScaleRow(c, f);
        e.ScaleRow(c, f);
        // Clearing above the diagonal as well leaves no back substitution to do.
        for (std::int32_t r = 0; r < dimension; ++r) {
            if (r == c) {
                continue;
            }
            // Copied first, because the call on this matrix brings At(r, c) to about 0 and e still
            // needs the old value.
            const double factor = At(r, c);
            if (std::fabs(factor) > 0) {
                SubtractRowMultiple(r, c, factor);
                e.SubtractRowMultiple(r, c, factor);
            }
        }
    }
    // This matrix is now the identity up to rounding, so its elements can be replaced.
    elements = e.elements;
    return true;
}

} // namespace zelmora
