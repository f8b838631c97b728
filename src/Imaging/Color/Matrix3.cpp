/*
 * Supplies the products, inverse and comparison that the colour space code builds its conversions
 * from. Both products reduce to dot products of rows, and the inverse to cross products of rows
 * divided by the determinant.
 */
#include "Imaging/Color/Matrix3.h"

#include <cmath>

namespace Vistaloom {
namespace {

Tristimulus Cross(const Tristimulus& a, const Tristimulus& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Tristimulus& a, const Tristimulus& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

Matrix3 Matrix3::Diagonal(const Tristimulus& values) {
    return FromColumns({values[0], 0, 0}, {0, values[1], 0}, {0, 0, values[2]});
}

Matrix3 Matrix3::FromColumns(const Tristimulus& first, const Tristimulus& second, const Tristimulus& third) {
    Matrix3 result;
    for (int row = 0; row < 3; ++row)
        result.Rows[row] = {first[row], second[row], third[row]};
    return result;
}

double Matrix3::Determinant() const {
    return Dot(Rows[0], Cross(Rows[1], Rows[2]));
}

// The cross products of the rows, set as columns and divided by the determinant, form the inverse.
// For Diagonal({2, 2, 2}) they hold 4 and the determinant is 8, which gives 0.5. The determinant
// must not be 0.
Matrix3 Matrix3::Inverse() const {
    const double scale = 1 / Determinant();
    return Diagonal({scale, scale, scale}) *
           FromColumns(Cross(Rows[1], Rows[2]), Cross(Rows[2], Rows[0]), Cross(Rows[0], Rows[1]));
}

// The negated test makes a NaN count as different, which `>` would let pass.
bool Matrix3::IsCloseTo(const Matrix3& other, double tolerance) const {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (!(std::abs(Rows[row][column] - other.Rows[row][column]) <= tolerance))
                return false;
    return true;
}

Tristimulus Matrix3::operator*(const Tristimulus& vector) const {
    return {Dot(Rows[0], vector), Dot(Rows[1], vector), Dot(Rows[2], vector)};
}

Matrix3 Matrix3::operator*(const Matrix3& other) const {
    // Each column of the product is this matrix applied to that column of `other`.
    const auto column = [&](int i) {
        return *this * Tristimulus{other.Rows[0][i], other.Rows[1][i], other.Rows[2][i]};
    };
    return FromColumns(column(0), column(1), column(2));
}

} // namespace Vistaloom
