#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelmora {

// A dense square matrix of doubles, inverted in place by Gauss-Jordan elimination with partial
// pivoting. Singularity is decided by exact comparisons with zero, without any tolerance. Index
// arguments are not checked: callers keep them within 0 .. dimension - 1.
//
// Products and differences are formed in extended precision and rounded to double when stored;
// a result that does not fit a double throws the floating-point fault (FloatOverflow).
class TMatrixClass {
public:
    // A size x size matrix of 0.0.
    explicit TMatrixClass(std::int32_t size);
    TMatrixClass(const TMatrixClass&) = delete;
    TMatrixClass& operator=(const TMatrixClass&) = delete;

    void SetElement(std::int32_t row, std::int32_t column, double value);
    double GetElement(std::int32_t row, std::int32_t column) const;

    void SwapRows(std::int32_t row1, std::int32_t row2);
    // element(row, k) *= factor for every column k.
    void ScaleRow(std::int32_t row, double factor);
    // element(row, k) -= element(sourceRow, k) * factor for every column k.
    void SubtractRowMultiple(std::int32_t row, std::int32_t sourceRow, double factor);
    // The row at or below the diagonal of `column` with the largest absolute value, the topmost
    // among equals; -1 when every candidate is exactly 0 or not a number.
    std::int32_t FindPivot(std::int32_t column) const;
    // Replaces the matrix by its inverse and answers true, or answers false when a column has no
    // pivot; the matrix is then left partly reduced.
    bool Invert();

private:
    // Where (row, column) is in elements.
    std::size_t Index(std::int32_t row, std::int32_t column) const;
    double& At(std::int32_t row, std::int32_t column);
    double At(std::int32_t row, std::int32_t column) const;

    std::int32_t dimension;
    std::vector<double> elements; // row-major: (row, column) is row * dimension + column
};

} // namespace zelmora
