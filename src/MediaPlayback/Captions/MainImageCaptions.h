// What a caption says about a file, and in which style. A plain value.
#pragma once

#include "Settings/Model/CaptionSettings.h"

#include <QSizeF>

namespace Vistaloom {

class CustomFile;
struct SessionSettings;

struct MainImageCaptions {
    /// `rawPixelsPerViewPixel` is that of the window's screen.
    static MainImageCaptions CreateFromFile(const CustomFile& file, const SessionSettings& settings,
                                            double rawPixelsPerViewPixel);

    /// In view pixels, for an image area of that size.
    double FontSize(QSizeF parentSize) const;
    Qt::Alignment Alignment() const;

    QString MainText;
    QString SubText1;
    QString SubText2;
    int Rating = 0;
    QString FolderText;

    CaptionSettings Style;
    std::optional<double> VirtualPixelSize;
    double RawPixelsPerViewPixel = 1;

    bool operator==(const MainImageCaptions&) const = default;
};

} // namespace Vistaloom
