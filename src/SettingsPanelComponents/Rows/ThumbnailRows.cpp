/*
 * Builds the groups of the thumbnail settings. Most rows bind directly to a member, but the sizes
 * depend on one another: height, width and both spacings are stored in one common unit, while
 * their limits are in view pixels. The functions before AddSizingGroup therefore do the writing
 * for those rows, and convert or derive the other values in the same edit. They read the old
 * option or unit before replacing it, so the order of their steps matters.
 */
#include "SettingsPanelComponents/Rows/ThumbnailRows.h"

#include "CoreComponents/Label.h"
#include "Settings/Formats/ImageInfoParts.h"
#include "SettingsPanelComponents/Rows/CommonOptions.h"
#include "SettingsPanelComponents/Rows/OverlayTextRows.h"
#include "SettingsPanelComponents/Rows/ScreenLengthRows.h"

namespace Vistaloom {
namespace {

using S = ThumbnailViewSettings;

constexpr Size DefaultWidthRatio{3, 2};

/// View pixels in the units that the thumbnails are measured in.
double ToUnits(double dipPixels, const SessionSettings& session) {
    // Goes by way of physical pixels, and reads the unit at each call, so the result fits the unit
    // that is stored at that moment.
    const ScreenMetrics metrics = GetScreenMetrics(session);
    return ScreenUnitsHelper::ConvertPhysicalPixelsToUnits(
        ScreenUnitsHelper::ConvertDipPixelsToPhysicalPixels(dipPixels, metrics),
        session.ThumbnailViewSettings.CustomSizeUnits, metrics);
}

// The height that the current option gives, be it a preset or a custom one.
double HeightInUnits(const SessionSettings& session) {
    return ToUnits(session.ThumbnailViewSettings.GetThumbnailHeightInDipPixels(GetScreenMetrics(session)), session);
}

/// A length whose limits are in view pixels, whatever its units.
NumberBinding Length(const NumberBinding& length, double minDipPixels, double maxDipPixels) {
    // Only writes are limited; a stored length is shown as it is. The limits are converted at each
    // write, because the unit may have changed since the row was made.
    return {length.Get, [=](AppSettings& settings, std::optional<double> value) {
                const SessionSettings& session = settings.SavedSessionSettings;
                length.Set(settings,
                           std::clamp(*value, ToUnits(minDipPixels, session), ToUnits(maxDipPixels, session)));
            }};
}

NumberBinding WidthRatioTerm(float Size::* term) {
    // While no ratio is stored, the fields show 3 and 2.
    return {[term](const AppSettings& settings) {
                return settings.SavedSessionSettings.ThumbnailViewSettings.CustomWidthRatio.value_or(
                           DefaultWidthRatio).*
                       term;
            },
            [term](AppSettings& settings, std::optional<double> value) {
                std::optional<Size>& ratio = settings.SavedSessionSettings.ThumbnailViewSettings.CustomWidthRatio;
                // Fills in the whole ratio before one term is changed, so the other has a value:
                // with none stored, a height of 4 gives 3:4. A term of zero or less becomes 1,
                // which matters because FitWidthToOption divides by the height.
                ratio = ratio.value_or(DefaultWidthRatio);
                (*ratio).*term = *value > 0 ? static_cast<float>(std::clamp(*value, 1e-6, 1e6)) : 1;
            }};
}

/// A custom height starts from the one that is showing.
void SetHeightOption(AppSettings& settings, ThumbnailHeightOption option) {
    S& s = settings.SavedSessionSettings.ThumbnailViewSettings;
    // Choosing the same option again must not recompute or clear the custom height.
    if (option == s.HeightOption)
        return;
    // Measured while the old option is still stored, since the height that is showing follows from
    // it. Any option other than Custom drops the custom height.
    s.CustomHeight = option == ThumbnailHeightOption::Custom
                         ? std::optional(HeightInUnits(settings.SavedSessionSettings))
                         : std::nullopt;
    s.HeightOption = option;
}

/// A fixed width starts from the height and the ratio.
void FitWidthToOption(SessionSettings& session) {
    S& s = session.ThumbnailViewSettings;
    // Read before the last line can clear it, so that going from a ratio to a fixed width still
    // uses that ratio. A height of 100 with 3:2 gives a width of 150, if the limits allow it.
    const Size ratio = s.CustomWidthRatio.value_or(DefaultWidthRatio);
    // A positive width is kept while the option stays SpecifyValue. Any other option drops it, so
    // the next change to a fixed width derives a new one.
    if (s.WidthOption != ThumbnailWidthOption::SpecifyValue)
        s.CustomWidth.reset();
    else if (s.CustomWidth.value_or(0) <= 0)
        s.CustomWidth = std::clamp(HeightInUnits(session) * ratio.Width / ratio.Height,
                                   ToUnits(S::MinImageWidth, session), ToUnits(S::MaxImageWidth, session));
    // Choosing "Specify ratio" writes the default out if there was none; the other options store
    // no ratio.
    s.CustomWidthRatio = s.WidthOption == ThumbnailWidthOption::SpecifyRatio ? std::optional(ratio) : std::nullopt;
}

void SetUnits(AppSettings& settings, CustomScreenUnits units) {
    S& s = settings.SavedSessionSettings.ThumbnailViewSettings;
    if (units == s.CustomSizeUnits)
        return;
    const ScreenMetrics metrics = GetScreenMetrics(settings.SavedSessionSettings);
    // The custom height and width may be unset; they then give null pointers, which the loop
    // passes over. The spacings always have a value.
    for (double* length : {s.CustomHeight ? &*s.CustomHeight : nullptr, s.CustomWidth ? &*s.CustomWidth : nullptr,
                           &s.HorizontalSpacing, &s.VerticalSpacing})
        if (length)
            *length = ConvertLength(*length, s.CustomSizeUnits, units, metrics);
    // Stored last, because the loop converts from the old unit.
    s.CustomSizeUnits = units;
}

void AddSizingGroup(SettingsForm& form) {
    const auto makeLength = [&form](const NumberBinding& length, double min, double max, const QString& name) {
        return form.MakeNumber(Length(length, min, max), {.Label = name, .Pattern = "0.###"});
    };
    form.Group(SettingsGroup::ThumbnailSizing, "Size and spacing", {.HelpTip = "SettingsThumbnailSize"});

    using Height = ThumbnailHeightOption;
    // Reads the option directly but writes through SetHeightOption, which needs the old option as
    // well as the new one.
    form.Choice<Height>({Binding<Height>(&S::HeightOption).Get, SetHeightOption},
                        {{Height::ExtraSmall, "Extra small"},
                         {Height::VerySmall, "Very small"},
                         {Height::Small, "Small"},
                         {Height::Medium, "Medium"},
                         {Height::Large, "Large"},
                         {Height::VeryLarge, "Very large"},
                         {Height::ExtraLarge, "Extra large"},
                         {Height::Custom, "Custom"}},
                        "Height")
        .AddLine({makeLength(&S::CustomHeight, S::MinImageHeight, S::MaxImageHeight, "Custom height")})
        .ShownWhen([](const S& s) { return s.HeightOption == Height::Custom; });

    using Width = ThumbnailWidthOption;
    // Unlike the height, the width is fitted after the new option has been stored, and
    // FitWidthToOption looks at that option.
    form.Choice<Width>(
            Binding<Width>(&S::WidthOption).Then(FitWidthToOption),
            {{Width::Auto, "Auto"}, {Width::SpecifyRatio, "Specify ratio"}, {Width::SpecifyValue, "Specify value"}},
            "Width")
        .AddLine(
            {form.MakeNumber(WidthRatioTerm(&Size::Width), {.Label = "Width of the ratio", .Pattern = "0.####"}),
             new Label(":"),
             form.MakeNumber(WidthRatioTerm(&Size::Height), {.Label = "Height of the ratio", .Pattern = "0.####"})})
        .ShownWhen([](const S& s) { return s.WidthOption == Width::SpecifyRatio; })
        .AddLine({makeLength(&S::CustomWidth, S::MinImageWidth, S::MaxImageWidth, "Custom width")})
        .ShownWhen([](const S& s) { return s.WidthOption == Width::SpecifyValue; });

    // The lower limit of 0 turns negative spacings into 0.
    form.AddLine({makeLength(&S::HorizontalSpacing, 0, S::MaxHorizontalSpacing, "Horizontal spacing"),
                  makeLength(&S::VerticalSpacing, 0, S::MaxVerticalSpacing, "Vertical spacing")},
                 "Spacing across and down")
        .Choice<CustomScreenUnits>({Binding<CustomScreenUnits>(&S::CustomSizeUnits).Get, SetUnits},
                                   ScreenUnitsOptions(), "Units")
        .Number(&S::MaxScale, {.Label = "Enlarge small pictures up to", .Unit = "%", .Placeholder = "No limit"});
}

void AddInfoGroup(SettingsForm& form) {
    Options<ImageInfoOption> infoOptions = ImageInfoOptions();
    // Renames the entry in this copy of the list only, and relies on the list having one for
    // NameAndDate.
    std::ranges::find(infoOptions, ImageInfoOption::NameAndDate, &Option<ImageInfoOption>::Value)->Name =
        "Name and date";

    form.Group(SettingsGroup::ThumbnailImageInfo, "Details with each thumbnail")
        .Choice(&S::ImageInfo, infoOptions)
        .Check(&S::ImageInfoRating, "Show the rating");
    // Asks whether the chosen details include a date, so no list of the options with dates has to
    // be kept here.
    AddDateTakenRows(
        form, [](const S& s) { return ImageInfoParts::Of(s.ImageInfo).Date; }, &S::ImageInfoDateModifiedFallback,
        &S::ImageInfoBasicDateTimeFormat);
    // The position matters as long as anything is shown: with the details set to None, the rating
    // alone keeps the row.
    form.Choice(&S::ImageInfoLocation,
                {{ThumbnailInfoLocation::BelowImage, "Below"}, {ThumbnailInfoLocation::OnTopOfImage, "On top"}},
                "Position")
        .ShownWhen([](const S& s) { return s.ImageInfo != ImageInfoOption::None || s.ImageInfoRating; });
}

} // namespace

void AddThumbnailRows(SettingsForm& form) {
    AddSizingGroup(form);
    AddInfoGroup(form);

    form.Group(SettingsGroup::ThumbnailShowVideoPlayButton, "Videos")
        .Check(&S::ShowVideoPlayButton, "Show a play button on videos");

    form.Group(SettingsGroup::ThumbnailItemCheckboxes, "Selecting")
        .Check(&S::ItemCheckboxes, "Show a check box on each thumbnail");

    form.Group(SettingsGroup::ThumbnailPlayAnimatedBitmaps, "Play animated images")
        .Choice(&S::PlayAnimatedBitmaps, {{PlayAnimatedBitmapsOption::Never, "Never"},
                                          {PlayAnimatedBitmapsOption::WhenSelected, "When selected"},
                                          {PlayAnimatedBitmapsOption::WhenVisible, "When visible"}});

    using enum CustomThumbnailType;
    // The check box for RAW previews is hidden for SystemOnly, the one choice without
    // app-generated thumbnails or a fallback.
    form.Group(SettingsGroup::ThumbnailType, "Source of thumbnails", {.HelpTip = "SettingsThumbnailSource"})
        .Choice(&S::ThumbnailType, {{AppGenerated, "App-generated"},
                                    {SystemOnly, "System-generated only"},
                                    {SystemWithFallback, "System-generated + fallback"}})
        .Check(&S::UseRawPreviews, "Use the previews inside RAW files (faster)")
        .ShownWhen([](const S& s) { return s.ThumbnailType == AppGenerated || s.ThumbnailType == SystemWithFallback; });

    using enum ThumbnailInterpolationMode;
    form.Group(SettingsGroup::ThumbnailInterpolationMode, "Scaling")
        .Choice(&S::InterpolationMode, {{Fant, "Area average (high quality, fast)"},
                                        {NearestNeighbor, "Nearest neighbor (may be quicker)"},
                                        {Linear, "Linear"},
                                        {Cubic, "Cubic"},
                                        {HighQualityCubic, "High quality cubic (best quality, slower)"}})
        .Check(&S::MaxQuality, "Maximum quality (slower)");

    form.Group(SettingsGroup::ThumbnailHighlightFlagged, "Flags")
        .Check(&S::HighlightFlagged, "Highlight flagged files");
}

SettingsGroups ThumbnailGroups() {
    SettingsGroups groups;
    // Takes every value from the first group to the last, both included. This relies on the
    // enumeration's order: a thumbnail group declared outside the range would be missed, and any
    // other group declared inside it would be included.
    for (auto group = static_cast<int>(SettingsGroup::ThumbnailViewMode);
         group <= static_cast<int>(SettingsGroup::ThumbnailShowVideoPlayButton); ++group)
        groups.Set(static_cast<SettingsGroup>(group));
    return groups;
}

} // namespace Vistaloom
