// The lengths that the thumbnail settings come to, in view pixels, and the size of a file's cell. A plain value.
#pragma once

#include "Settings/Model/ThumbnailViewSettings.h"

#include <QSizeF>

namespace Vistaloom {

struct BasicMediaProperties;

struct ImageGridCellSize {
    QSizeF Image;
    /// The area in which the image is centred.
    QSizeF ImageContainer;
    /// With the information below it, but without the spacing.
    QSizeF Outer;
};

struct ImageGridMetrics {
    double XSpacing = 0;
    double YSpacing = 0;
    double ImageHeight = 0;
    /// Room for information that lies on the image.
    double MinRowHeight = 0;
    /// Room for information below it.
    double ExtraRowHeight = 0;
    std::optional<double> ImageContainerWidth;
    double MinImageContainerWidth = 0;
    double MinImageContainerHeight = 0;
    /// Percent.
    std::optional<double> MaxThumbnailScale;
    double RawPixelsPerViewPixel = 1;

    static ImageGridMetrics FromSettings(const ThumbnailViewSettings& settings, const ScreenMetrics& screen,
                                         double textScale);

    /// Width to height. A file that has no size is square.
    static double RatioOf(const BasicMediaProperties& properties);
    /// `assumedRatio` serves while the properties are null. `available` may be infinite.
    ImageGridCellSize ComputeItemSize(const BasicMediaProperties* properties, double assumedRatio,
                                      QSizeF available) const;

    double RowHeight() const { return std::max(MinRowHeight, ImageHeight + ExtraRowHeight); }
    double SidebarWidth(double widestCell) const;
    double BottomBarHeight() const;

    bool operator==(const ImageGridMetrics&) const = default;
};

} // namespace Vistaloom
