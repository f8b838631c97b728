// The order in which people expect file names: img2 before img10, case ignored, letters as the user's language has
// them. Leading zeros do not count, so different names can be equal. From any thread.
#pragma once

#include <QStringView>

#include <string>

namespace Vistaloom {

struct StringWithNumbersComparer {
    /// Negative when x comes first, zero when the two are equal, positive when y does.
    static int Compare(QStringView x, QStringView y);
    /// Bytes that compare as the texts do. To sort many names, make each one's key once.
    static std::string GetSortKey(QStringView text);
    /// The same for the order in which digits are characters like any other: img10 before img2.
    static std::string GetSortKeyIgnoringNumbers(QStringView text);

    bool operator()(QStringView x, QStringView y) const { return Compare(x, y) < 0; }
};

} // namespace Vistaloom
