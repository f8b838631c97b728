// What a thumbnail says about its file. Interface thread.
#pragma once

#include "Settings/Model/ThumbnailViewSettings.h"

#include <QSize>
#include <QStringList>

namespace Vistaloom {

class CustomFile;

struct ImageGridItemInfo {
    /// The name and the title.
    QStringList Headings;
    /// The date and the technical details.
    QStringList Details;
    /// Stars; 0 shows none.
    int Rating = 0;
    bool IsCentered = false;

    /// What is not known is left out.
    static ImageGridItemInfo For(const CustomFile& file, const ThumbnailViewSettings& settings,
                                 const DateTimeFormatSettings& dateFormat);
    /// The least width and the height to reserve, at the usual size of text. Empty when nothing is shown.
    static QSize RequiredSize(const ThumbnailViewSettings& settings);
    static bool NeedsExtraProperties(const ThumbnailViewSettings& settings);

    static constexpr int LineHeight = 15;
    int LineCount() const { return static_cast<int>(Headings.size() + Details.size()) + (Rating > 0); }
};

} // namespace Vistaloom
