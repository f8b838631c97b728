// The 3 × 3 matrices of colorimetry, which act on column vectors. Plain values.
#pragma once

#include <array>

namespace Vistaloom {

using Tristimulus = std::array<double, 3>;

struct Matrix3 {
    std::array<Tristimulus, 3> Rows{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    static Matrix3 Diagonal(const Tristimulus& values);
    static Matrix3 FromColumns(const Tristimulus& first, const Tristimulus& second, const Tristimulus& third);

    double Determinant() const;
    Matrix3 Inverse() const;
    bool IsCloseTo(const Matrix3& other, double tolerance) const;

    Tristimulus operator*(const Tristimulus& vector) const;
    /// Applies `other` first.
    Matrix3 operator*(const Matrix3& other) const;
};

} // namespace Vistaloom
