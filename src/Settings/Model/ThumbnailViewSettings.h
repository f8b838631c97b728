/*
 * Holds the user's choices for showing thumbnails as plain data with defaults, compared member by
 * member. Several choices come in pairs, where an option selects the mode and an optional field
 * carries the custom value. The struct does not check assignments; the height limits are applied
 * when GetThumbnailHeightInDipPixels resolves the height.
 */
#pragma once

#include "Platform/Geometry.h"
#include "Settings/Formats/DateTimeFormatSettings.h"
#include "Settings/Formats/ScreenUnits.h"
#include "Settings/Model/ImageInfoOption.h"

#include <optional>

namespace Vistaloom {

enum class ThumbnailViewModeOption { Grid, Sidebar, BottomBar };
// The values from ExtraSmall to ExtraLarge index the preset heights in
// GetThumbnailHeightInDipPixels, so their order and that table must change together, with Custom
// behind them.
enum class ThumbnailHeightOption { ExtraSmall, VerySmall, Small, Medium, Large, VeryLarge, ExtraLarge, Custom };
enum class ThumbnailWidthOption { Auto, SpecifyRatio, SpecifyValue };
enum class ThumbnailInfoLocation { BelowImage, OnTopOfImage };
enum class ThumbnailInterpolationMode { Fant, NearestNeighbor, Linear, Cubic, HighQualityCubic };
enum class PlayAnimatedBitmapsOption { Never, WhenSelected, WhenVisible };
enum class CustomThumbnailType { None, SystemOnly, SystemWithFallback, AppGenerated };

/// The thumbnail grid and strips.
struct ThumbnailViewSettings {
    static constexpr double MinMaxScale = 0.01;
    // In view pixels, whatever the units in which the user gives the sizes.
    static constexpr double MinImageHeight = 20;
    // Limits the custom height after conversion from the user's units, so a height that converts
    // to 5 is shown as 20 and one of 3000 as 2160.
    static constexpr double MaxImageHeight = 2160;
    static constexpr double MinImageWidth = 10;
    static constexpr double MaxImageWidth = 3840;
    static constexpr double MaxHorizontalSpacing = 3840;
    static constexpr double MaxVerticalSpacing = 2160;

    ThumbnailViewModeOption ThumbnailViewMode = ThumbnailViewModeOption::Grid;

    ThumbnailHeightOption HeightOption = ThumbnailHeightOption::Medium;
    // Used for the height only while HeightOption is Custom. If absent then, the Medium preset
    // applies.
    std::optional<double> CustomHeight;
    CustomScreenUnits CustomSizeUnits = CustomScreenUnits::PhysicalPixels;
    ThumbnailWidthOption WidthOption = ThumbnailWidthOption::Auto;
    std::optional<Size> CustomWidthRatio;
    std::optional<double> CustomWidth;
    double HorizontalSpacing = 15;
    double VerticalSpacing = 15;
    /// Percent.
    std::optional<double> MaxScale = 100;

    ImageInfoOption ImageInfo = ImageInfoOption::None;
    bool ImageInfoRating = false;
    bool ImageInfoDateModifiedFallback = true;
    BasicDateTimeFormatOption ImageInfoBasicDateTimeFormat = BasicDateTimeFormatOption::Compact;
    ThumbnailInfoLocation ImageInfoLocation = ThumbnailInfoLocation::BelowImage;

    ThumbnailInterpolationMode InterpolationMode = ThumbnailInterpolationMode::Fant;
    bool MaxQuality = false;
    bool ItemCheckboxes = false;
    CustomThumbnailType ThumbnailType = CustomThumbnailType::AppGenerated;
    bool UseRawPreviews = false;
    bool HighlightFlagged = true;
    PlayAnimatedBitmapsOption PlayAnimatedBitmaps = PlayAnimatedBitmapsOption::Never;
    bool ShowVideoPlayButton = true;

    /// The height that the height option, or the custom height, stands for.
    double GetThumbnailHeightInDipPixels(const ScreenMetrics& metrics) const;

    // A new field joins the comparison by itself. Doubles are compared exactly, and an absent
    // optional differs from a present one.
    bool operator==(const ThumbnailViewSettings&) const = default;
};

} // namespace Vistaloom
