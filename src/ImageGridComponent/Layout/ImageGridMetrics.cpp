/*
 * Turns thumbnail settings into lengths in view pixels, then fits single files into cells of those
 * lengths. `FromSettings` does the unit conversion and clamping once; the other methods only read
 * the resulting value, so the same metrics and arguments give the same sizes. A cell is either of
 * fixed width or follows the file's aspect ratio, and the presence of `ImageContainerWidth`
 * decides which.
 */
#include "ImageGridComponent/Layout/ImageGridMetrics.h"

#include "ImageGridComponent/Items/ImageGridItemInfo.h"
#include "Imaging/Metadata/MediaProperties.h"

namespace Vistaloom {

namespace {

constexpr double minRatio = 0.125;
constexpr double minSideWithCheckBox = 30;
constexpr double minBarThickness = 50;

// An empty result means that the width follows each picture. A missing or zero ratio, or a missing
// width, also ends there, since an empty optional is not greater than 0. With a height of 200 and
// a ratio of 3 to 2 the width is 300, before the clamp.
std::optional<double> FixedWidth(const ThumbnailViewSettings& settings, const ScreenMetrics& screen, double height) {
    const Size ratio = settings.CustomWidthRatio.value_or(Size{});
    double width = 0;
    if (settings.WidthOption == ThumbnailWidthOption::SpecifyRatio && ratio.Width > 0 && ratio.Height > 0)
        width = height * ratio.Width / ratio.Height;
    else if (settings.WidthOption == ThumbnailWidthOption::SpecifyValue && settings.CustomWidth > 0.0)
        width = ScreenUnitsHelper::ConvertUnitsToDipPixels(*settings.CustomWidth, settings.CustomSizeUnits, screen);
    else
        return std::nullopt;
    return std::clamp(width, ThumbnailViewSettings::MinImageWidth, ThumbnailViewSettings::MaxImageWidth);
}

} // namespace

ImageGridMetrics ImageGridMetrics::FromSettings(const ThumbnailViewSettings& settings, const ScreenMetrics& screen,
                                                double textScale) {
    const auto spacing = [&](double length, double limit) {
        const double pixels = ScreenUnitsHelper::ConvertUnitsToDipPixels(length, settings.CustomSizeUnits, screen);
        return std::clamp(pixels, 0.0, limit);
    };
    const double minSide = settings.ItemCheckboxes ? minSideWithCheckBox : 0;
    const QSize info = ImageGridItemInfo::RequiredSize(settings);

    ImageGridMetrics metrics;
    metrics.XSpacing = spacing(settings.HorizontalSpacing, ThumbnailViewSettings::MaxHorizontalSpacing);
    metrics.YSpacing = spacing(settings.VerticalSpacing, ThumbnailViewSettings::MaxVerticalSpacing);
    metrics.ImageHeight = std::max(settings.GetThumbnailHeightInDipPixels(screen), minSide);
    if (settings.ImageInfoLocation == ThumbnailInfoLocation::BelowImage)
        metrics.ExtraRowHeight = info.height() * textScale;
    else
        metrics.MinRowHeight = info.height();
    // Needs `ImageHeight` to be final, because a width given as a ratio is derived from it.
    metrics.ImageContainerWidth = FixedWidth(settings, screen, metrics.ImageHeight);
    if (!metrics.ImageContainerWidth)
        metrics.MinImageContainerWidth = std::max<double>(info.width(), minSide);
    if (settings.MaxScale)
        metrics.MaxThumbnailScale = std::max(*settings.MaxScale, ThumbnailViewSettings::MinMaxScale);
    metrics.RawPixelsPerViewPixel = ScreenUnitsHelper::GetDipPixelSize(screen);
    return metrics;
}

double ImageGridMetrics::RatioOf(const BasicMediaProperties& properties) {
    return properties.Height > 0U ? 1.0 * properties.Width.value_or(0) / *properties.Height : 1;
}

ImageGridCellSize ImageGridMetrics::ComputeItemSize(const BasicMediaProperties* properties, double assumedRatio,
                                                    QSizeF available) const {
    // Two ratios are kept: the true one shapes the picture, and the one held to at least 0.125
    // shapes the cell. A 100 x 1600 file at a height of 200 gets a cell 25 wide, with a picture of
    // 12.5 x 200 in it.
    const double trueRatio = properties ? RatioOf(*properties) : assumedRatio;
    const double ratio = std::max(trueRatio, minRatio);
    const double maxOuterHeight = std::max(0.0, available.height() - YSpacing);
    const double maxHeight = std::max(0.0, maxOuterHeight - ExtraRowHeight);
    double height = std::min(ImageHeight, maxHeight);

    double maxImageWidth = std::numeric_limits<double>::infinity();
    if (MaxThumbnailScale && properties && properties->Width > 0U)
        maxImageWidth = *properties->Width / RawPixelsPerViewPixel * (*MaxThumbnailScale / 100);

    // The scale limit narrows a flexible cell, but not below the least ratio. For a file 100
    // pixels wide, at 2 raw pixels per view pixel and a limit of 100 percent, it is 50.
    double width = ImageContainerWidth.value_or(
        std::min({ratio * height, available.width() - XSpacing, std::max(minRatio * height, maxImageWidth)}));
    // Subtracting the spacing can give a negative width, which becomes 0 here. `available.width()`
    // itself must not be negative.
    width = std::clamp(width, 0.0, available.width());
    height = std::min(height, width / ratio);

    const double imageWidth = std::min({width, trueRatio * height, maxImageWidth});
    const QSizeF container(std::min(std::max(width, MinImageContainerWidth), available.width()),
                           std::min(std::max(height, MinImageContainerHeight), maxHeight));
    const double outerHeight = std::min(std::max(MinRowHeight, container.height() + ExtraRowHeight), maxOuterHeight);
    // A file with a height but no width has a ratio of 0, so the division is guarded and its
    // picture is 0 x 0.
    return {{imageWidth, trueRatio > 0 ? imageWidth / trueRatio : 0}, container, {container.width(), outerHeight}};
}

// Very wide pictures do not widen the bar without end: at an image height of 180 the cell counts
// for at most 320, unless the least container width is greater.
double ImageGridMetrics::SidebarWidth(double widestCell) const {
    const double cellWidth = std::max(MinImageContainerWidth, std::min(ImageHeight * 16 / 9, widestCell));
    return std::max(minBarThickness, XSpacing + cellWidth);
}

double ImageGridMetrics::BottomBarHeight() const {
    return std::max(minBarThickness, YSpacing + RowHeight());
}

} // namespace Vistaloom
