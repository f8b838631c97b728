// Writes a colour space as an ICC version 4 profile. A pure function: the same space always gives the same bytes.
#pragma once

#include "Imaging/Color/MatrixColorSpace.h"

#include <QString>

namespace Vistaloom {

QByteArray WriteIccProfile(const MatrixColorSpace& space, const QString& description);

} // namespace Vistaloom
