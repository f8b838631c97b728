/*
 * Divides by 1000 and lifts positive results to at least 1: 300 bytes give 1, zero stays 0.
 */
#include "Platform/FileSizeText.h"

#include "Platform/NumberText.h"

#include <algorithm>

namespace Vistaloom {

QString FormatFileSize(double bytes, const QLocale& locale) {
    return FormatNumber(bytes > 0 ? std::max(bytes / 1000, 1.0) : bytes / 1000, u"0", locale) + " kB";
}

} // namespace Vistaloom
