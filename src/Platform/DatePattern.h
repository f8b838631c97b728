// The pattern language behind DateTimeOffset::Format, which describes it.
#pragma once

#include "Platform/DateTimeOffset.h"

namespace Vistaloom {

std::optional<QString> FormatDatePattern(const DateTimeOffset& value, const QString& pattern, const QLocale& locale);

} // namespace Vistaloom
