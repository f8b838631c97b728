// A file's size as the program writes it. Any thread.
#pragma once

#include <QLocale>
#include <QString>

namespace Vistaloom {

/// A file's size in whole kilobytes of 1000 bytes, as "1234 kB", as File info gives it: a file that has bytes never
/// reads as empty, and under half a kilobyte it reads 1 kB.
QString FormatFileSize(double bytes, const QLocale& locale = {});

} // namespace Vistaloom
