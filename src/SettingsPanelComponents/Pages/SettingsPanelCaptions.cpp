/*
 * Describes the page for captions. One list decides when a caption shows, and two conditions
 * derived from it hide the cards that would have no effect. The helpers add their cards to the
 * form they are given, so the order of the calls in the constructor is the order on the page.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelCaptions.h"

#include "SettingsPanelComponents/Rows/CommonOptions.h"
#include "SettingsPanelComponents/Rows/OverlayTextRows.h"
#include "SettingsPanelComponents/Rows/ScreenLengthRows.h"

namespace Vistaloom {
namespace {

using S = CaptionSettings;

bool HasCaptions(const SessionSettings& s) {
    return s.ShowCaptions != ShowCaptionsOption::Never;
}

// Separates three cases. `Never` fails both conditions, `Manual` passes only `HasCaptions`, and
// `DuringSlideshow` and `Always` pass both. A caption toggled by hand thus keeps its appearance
// cards but loses those for fading, clicking and hiding.
bool AppearByThemselves(const SessionSettings& s) {
    return HasCaptions(s) && s.ShowCaptions != ShowCaptionsOption::Manual;
}

void AddAppearanceGroups(SettingsForm& form) {
    // The extension matters wherever the file name can appear. With `DisplayName` off, the option
    // still shows if both `DisplayTitle` and `UseNameAsTitleFallback` are on.
    form.Group(SettingsGroup::CaptionInfoToDisplay, "What the caption says")
        .ShownWhen(HasCaptions)
        .Check(&S::DisplayTitle, "Title")
        .Under(&S::DisplayTitle)
        .Check(&S::UseNameAsTitleFallback, "Use the file name if there is no title")
        .End()
        .Check(&S::DisplayName, "File name")
        .Under([](const S& s) { return s.DisplayName || (s.DisplayTitle && s.UseNameAsTitleFallback); })
        .Check(&S::IncludeExtensionInName, "Include the extension in the name")
        .End()
        .Check(&S::DisplayDateTaken, "Date taken");
    // The helper takes the form, which interrupts the chain but not the card: its rows still go
    // into the card opened above, and so do the two that follow.
    AddDateTakenRows(form, &S::DisplayDateTaken, &S::UseDateModifiedAsDateTakenFallback, &S::BasicDateTimeFormat);
    form.Check(&S::DisplayRating, "Rating").Choice(&S::DisplayFolder, ImageInfoFolderOptions(), "Folder");

    form.Group(SettingsGroup::CaptionAlign, "Position").ShownWhen(HasCaptions).Choice(&S::Align, ImageAlignOptions());

    form.Group(SettingsGroup::CaptionFontSize, "Text size", {.HelpTip = "SettingsScreenUnits"}).ShownWhen(HasCaptions);
    AddScreenLengthRow(form, &S::FontSize, &S::FontSizeUnits);

    AddFillAndStrokeGroups(form, &S::TextFillColor, &S::TextStrokeColor, HasCaptions);
    form.Group(SettingsGroup::CaptionOpacity, "Opacity").ShownWhen(HasCaptions).Number(&S::Opacity, {.Unit = "%"});

    form.Group(SettingsGroup::CaptionMaxLines, "Most lines of text").ShownWhen(HasCaptions);
    // `Clear` replaces the default for bad text, so the box empties and shows "No limit" where it
    // would otherwise bring back the old number.
    for (const auto& [member, label] : {std::pair(&S::MaxLinesMainText, "For the main text"),
                                        std::pair(&S::MaxLinesSubTextItem, "For each detail below it")})
        form.Number(NumberBinding(member).Normalized(NoneUnlessPositive),
                    {.Label = label, .Placeholder = "No limit", .OnInvalid = InvalidNumber::Clear});
}

void AddHidingGroups(SettingsForm& form) {
    // The first condition covers the card, the later ones just the delay before them. With
    // `FadeIn` on and `FadeOut` off, only the first delay shows.
    form.Group(SettingsGroup::CaptionFadeInOut, "Fading")
        .ShownWhen(AppearByThemselves)
        .Check(&S::FadeIn, "Fade in after a while")
        .Number(&S::FadeInDelay, {.Label = "Wait before fading in", .Unit = "seconds"})
        .ShownWhen(&S::FadeIn)
        .Check(&S::FadeOut, "Fade out after a while")
        .Number(&S::FadeOutDelay, {.Label = "Wait before fading out", .Unit = "seconds"})
        .ShownWhen(&S::FadeOut);

    form.Group(SettingsGroup::CaptionHideOnClick, "Clicking")
        .ShownWhen(AppearByThemselves)
        .Check(&S::HideOnClick, "A click on the caption hides it");

    using enum HideCaptionOption;
    const Options<HideCaptionOption> hideOptions{
        {IfPlaying, "If playing"}, {IfStarted, "If started"}, {Always, "Always"}, {Never, "Never"}};
    // Both tests are joined in one condition, because a second `ShownWhen` on the same card would
    // override the first.
    const auto concernsPlayback = [](const SessionSettings& s) { return AppearByThemselves(s) && s.IsVideoEnabled; };
    form.Group(SettingsGroup::CaptionHideForVideo, "Hide for a video")
        .ShownWhen(concernsPlayback)
        .Choice(&S::HideForVideo, hideOptions);
    form.Group(SettingsGroup::CaptionHideForAnimatedImage, "Hide for an animated image")
        .ShownWhen(concernsPlayback)
        .Choice(&S::HideForAnimatedImage, hideOptions);
}

} // namespace

SettingsPanelCaptions::SettingsPanelCaptions(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    using enum ShowCaptionsOption;
    // This card has no condition, so the list stays within reach after "Never" and captions can be
    // turned on again.
    Group(SettingsGroup::ShowCaptions, "Show a caption over the picture")
        .Choice(&SessionSettings::ShowCaptions, {{Never, "Never"},
                                                 {Manual, "When manually toggled"},
                                                 {DuringSlideshow, "When playing slideshow"},
                                                 {Always, "Always"}});
    AddAppearanceGroups(*this);
    AddHidingGroups(*this);
}

} // namespace Vistaloom
