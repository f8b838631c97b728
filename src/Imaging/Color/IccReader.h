// Reads what we need to know of an ICC profile. A pure function.
#pragma once

#include "Imaging/Color/MatrixColorSpace.h"
#include "Imaging/Core/PixelFormat.h"

#include <QString>

namespace Vistaloom {

struct IccContents {
    ColorModel Model = ColorModel::Rgb;
    QString Description;
    /// Nothing for a profile made of tables.
    std::optional<MatrixColorSpace> Matrix;
};

/// Nothing unless the bytes are an RGB, grey or CMYK profile from which colours can be converted.
std::optional<IccContents> ReadIccProfile(const QByteArray& bytes);

} // namespace Vistaloom
