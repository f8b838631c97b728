/*
 * Describes how ThumbnailViewSettings is stored: its keys, groups and limits, one legacy switch
 * and a repair rule for the sizes. The rule runs before the rows are repaired one by one, because
 * it judges the values as they were read.
 */
#include "Settings/Model/ThumbnailViewSettings.h"
#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom::Tables {

namespace {

/// Sizes that belong together go back to their defaults together.
void RepairSizes(ThumbnailViewSettings& settings) {
    // The row's own repair will give HeightOption its default later. By then the option would look
    // valid, so the custom height that went with it has to be dropped here.
    if (!IsEnumDefined(settings.HeightOption))
        settings.CustomHeight.reset();

    const auto& ratio = settings.CustomWidthRatio;
    // A missing ratio is not bad. A stored one needs both sides above zero: 3 by 0 is bad, and so
    // is -4 by -3, although its quotient is positive.
    const bool isRatioBad = ratio && (ratio->Width <= 0 || ratio->Height <= 0);
    // value_or(0) lets a missing width pass, while a stored -1 resets all three values.
    if (!IsEnumDefined(settings.WidthOption) || isRatioBad || settings.CustomWidth.value_or(0) < 0) {
        settings.WidthOption = ThumbnailWidthOption::Auto;
        settings.CustomWidthRatio.reset();
        settings.CustomWidth.reset();
    }
}

} // namespace

// The static is built once, even if several threads make the first call together, and its address
// stays valid for rows that nest it. The enum rows need no limits, since repair checks them by
// name.
const SettingsTable& ThumbnailViewTable() {
    using S = ThumbnailViewSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"ThumbnailViewMode", &S::ThumbnailViewMode, Group::ThumbnailViewMode},
        {"HeightOption", &S::HeightOption, Group::ThumbnailSizing},
        {"CustomHeight", &S::CustomHeight, Group::ThumbnailSizing, AtLeast(0)},
        {"CustomSizeUnits", &S::CustomSizeUnits, Group::ThumbnailSizing},
        {"WidthOption", &S::WidthOption, Group::ThumbnailSizing},
        {"CustomWidthRatio", &S::CustomWidthRatio, Group::ThumbnailSizing},
        {"CustomWidth", &S::CustomWidth, Group::ThumbnailSizing, AtLeast(0, OutOfRange::Clear)},
        {"HorizontalSpacing", &S::HorizontalSpacing, Group::ThumbnailSizing, AtLeast(0)},
        {"VerticalSpacing", &S::VerticalSpacing, Group::ThumbnailSizing, AtLeast(0)},
        {"MaxScale", &S::MaxScale, Group::ThumbnailSizing, AtLeast(S::MinMaxScale)},
        {"ImageInfo", &S::ImageInfo, Group::ThumbnailImageInfo},
        {"ImageInfoRating", &S::ImageInfoRating, Group::ThumbnailImageInfo},
        {"ImageInfoDateModifiedFallback", &S::ImageInfoDateModifiedFallback, Group::ThumbnailImageInfo},
        {"ImageInfoBasicDateTimeFormat", &S::ImageInfoBasicDateTimeFormat, Group::ThumbnailImageInfo},
        {"ImageInfoLocation", &S::ImageInfoLocation, Group::ThumbnailImageInfo},
        {"InterpolationMode", &S::InterpolationMode, Group::ThumbnailInterpolationMode},
        {"MaxQuality", &S::MaxQuality, Group::ThumbnailInterpolationMode},
        {"ItemCheckboxes", &S::ItemCheckboxes, Group::ThumbnailItemCheckboxes},
        {"ThumbnailType", &S::ThumbnailType, Group::ThumbnailType},
        {"UseRawPreviews", &S::UseRawPreviews, Group::ThumbnailType},
        {"HighlightFlagged", &S::HighlightFlagged, Group::ThumbnailHighlightFlagged},
        {"PlayAnimatedBitmaps", &S::PlayAnimatedBitmaps, Group::ThumbnailPlayAnimatedBitmaps},
        {"ShowVideoPlayButton", &S::ShowVideoPlayButton, Group::ThumbnailShowVideoPlayButton},
    }
    .LegacyWhen("UseSystemThumbnails", true, [](S& s) { s.ThumbnailType = CustomThumbnailType::SystemWithFallback; })
    .BeforeRepair(RepairSizes).Build();
    // clang-format on
    return table;
}

} // namespace Vistaloom::Tables
