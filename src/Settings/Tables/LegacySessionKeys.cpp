/*
 * Carries session settings from older files over into today's members. AddLegacySessionKeys
 * registers a conversion for each old key that maps by itself, and these run as the table meets
 * the keys. The old Space and Escape switches build one list together, so
 * ConvertLegacyShortcutKeys handles them apart, on the whole JSON object and after the settings
 * have been read from it. The enums keep the old values apart from the present ones, and values
 * without a case of their own fall to a default.
 */
#include "Settings/Tables/LegacySessionKeys.h"

namespace Vistaloom::Tables {

namespace {

enum class LegacyCustomColorManagementMode {
    AlwaysToDisplay,
    OnlyIfTaggedToDisplay,
    OnlyIfTaggedToSrgb,
    Never,
    AlwaysFromSrgbToDisplay
};
// A stored number is cast straight to these values, so their order must not change: 2 is Srgb and
// 3 is ScRgb.
enum class LegacyImageProcessingColorSpace {
    AutoImageOrLinearFromInput,
    AutoSrgbOrScRgbFromInput,
    Srgb,
    ScRgb,
    CorrectedInputImageNonCmyk,
    AutoImageOrLinearFromInputOutput,
    AutoSrgbOrScRgbFromInputOutput,
};
enum class LegacyEscapeKeyOption { ExitFullscreen, CloseWindow, PauseSlideshow, SwitchViews };

// Narrows the filter that is set when this runs, so the filter itself has to be read first. Values
// other than All and NonRaw are left alone.
void ExcludeVideo(SessionSettings& settings) {
    if (settings.FileTypeFilterOption == FileTypeFilterOption::All)
        settings.FileTypeFilterOption = FileTypeFilterOption::NonVideo;
    else if (settings.FileTypeFilterOption == FileTypeFilterOption::NonRaw)
        settings.FileTypeFilterOption = FileTypeFilterOption::ImageNonRaw;
}

// The old mode joined two choices that are now separate, how the input is read and what the output
// is converted to. Never changes both, AlwaysFromSrgbToDisplay only the input and
// OnlyIfTaggedToSrgb only the display; the two remaining modes leave the settings untouched.
void ConvertColorManagementMode(SessionSettings& settings, LegacyCustomColorManagementMode mode) {
    using enum LegacyCustomColorManagementMode;
    if (mode == Never || mode == AlwaysFromSrgbToDisplay) {
        settings.InputImageUseEmbeddedProfile = false;
        settings.InputImageFallbackColorSpace = {ImageFallbackColorSpace::DefaultForPixelFormat};
    }
    if (mode == Never || mode == OnlyIfTaggedToSrgb)
        settings.DisplayColorProfileOptionWithExtra = {DisplayColorProfileOption::AutoSrgbOrScRgb};
}

ImageProcessingColorSpaceWithExtra ToProcessingSpace(LegacyImageProcessingColorSpace space) {
    using Legacy = LegacyImageProcessingColorSpace;
    using enum ImageProcessingColorSpace;
    switch (space) {
    case Legacy::AutoSrgbOrScRgbFromInput: return {AutoSrgbOrScRgbFromInput};
    case Legacy::Srgb: return {BuiltIn, BuiltInColorSpaceSetting::Srgb};
    case Legacy::ScRgb: return {BuiltIn, BuiltInColorSpaceSetting::ScRgb};
    case Legacy::CorrectedInputImageNonCmyk: return {CorrectedInputImageNonCmyk};
    case Legacy::AutoImageOrLinearFromInputOutput: return {AutoImageOrLinearFromInputOutput};
    case Legacy::AutoSrgbOrScRgbFromInputOutput: return {AutoSrgbOrScRgbFromInputOutput};
    // Takes the first old space, which has no case of its own, together with numbers outside the
    // enum.
    default: return {AutoImageOrLinearFromInput};
    }
}

AppKeyboardShortcutAction ToAction(LegacyEscapeKeyOption option) {
    switch (option) {
    case LegacyEscapeKeyOption::PauseSlideshow: return AppKeyboardShortcutAction::PauseSlideshow;
    case LegacyEscapeKeyOption::SwitchViews: return AppKeyboardShortcutAction::ExitCurrentView;
    // ExitFullscreen would land here too, but ConvertLegacyShortcutKeys skips it before calling.
    default: return AppKeyboardShortcutAction::CloseWindow;
    }
}

} // namespace

ImageProcessingColorSpaceWithExtra LegacyToImageProcessingColorSpaceWithExtra(std::int64_t legacy) {
    // The known values are 0 to 6, so -1 and 7 stand for everything outside and reach the default.
    // Without the clamp the cast could cut a large number down to a known one: 4294967298 would
    // become 2, which is Srgb.
    return ToProcessingSpace(static_cast<LegacyImageProcessingColorSpace>(std::clamp<std::int64_t>(legacy, -1, 7)));
}

void AddLegacySessionKeys(Table<SessionSettings>& table) {
    using S = SessionSettings;
    table.LegacyWhen("FileTypeFilterIncludeVideo", false, ExcludeVideo);
    table.LegacyWhen("DoubleClickToZoom", true,
                     [](S& s) { s.DoubleClickBehavior = DoubleClickBehavior::ToggleZoomOneToOne; });
    table.LegacyWhen("VerticalWheelToChangePhoto", true,
                     [](S& s) { s.VerticalWheelBehavior = VerticalWheelBehavior::ChangeImage; });
    table.LegacyWhen("EnableHorizontalWheel", false,
                     [](S& s) { s.HorizontalWheelBehavior = HorizontalWheelBehavior::None; });
    // Writes the same member as the "ImageProcessingColorSpace" key below, so if a file has both,
    // the one applied later decides. "ColorManagementMode" and "DisplayColorProfileOption" meet in
    // the same way.
    table.LegacyWhen("UseLinearImageProcessing", true, [](S& s) {
        s.ImageProcessingColorSpaceWithExtra = ToProcessingSpace(LegacyImageProcessingColorSpace::ScRgb);
    });
    table.LegacyWhen("ShowEditMetadataButton", false,
                     [](S& s) { s.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOff; });
    table.Legacy<LegacyCustomColorManagementMode>("ColorManagementMode", ConvertColorManagementMode);
    table.Legacy<LegacyImageProcessingColorSpace>("ImageProcessingColorSpace", [](S& s, auto space) {
        s.ImageProcessingColorSpaceWithExtra = ToProcessingSpace(space);
    });
    table.Legacy<DisplayColorProfileOption>("DisplayColorProfileOption",
                                            [](S& s, auto option) { s.DisplayColorProfileOptionWithExtra = {option}; });
    // One old option served both directions, so it is copied to input and output alike.
    table.Legacy<HdrToneMappingOption>(
        "HdrToneMapping", [](S& s, auto option) { s.HdrToneMappingForInput = s.HdrToneMappingForOutput = option; });
}

void ConvertLegacyShortcutKeys(SessionSettings& settings, const Json& object) {
    // Tests whether a list is set, not whether it has entries, so a list that was stored empty
    // also keeps the old switches out.
    if (settings.KeyboardShortcutSettings.KeyboardShortcuts)
        return;

    std::vector<CustomKeyboardShortcut> shortcuts;
    // Goes through the members because names are compared with JsonNamesMatch and not looked up
    // exactly.
    for (const auto& member : object.items()) {
        if (JsonNamesMatch(member.key(), "SpacebarTogglesPlay") && FromJson<bool>(member.value())) {
            shortcuts.push_back({.KeyCode = VirtualKey::Space, .Action = AppKeyboardShortcutAction::ToggleSlideshow});
        } else if (JsonNamesMatch(member.key(), "EscapeKeyOption")) {
            const auto option = FromJson<LegacyEscapeKeyOption>(member.value());
            // Leaving fullscreen needs no entry, so this option adds nothing to the list.
            if (option == LegacyEscapeKeyOption::ExitFullscreen)
                continue;
            // Escape gets two entries, closing a dialog first and the chosen action second.
            // SwitchViews, for example, gives CloseOpenDialogAndStopProcessing and then
            // ExitCurrentView.
            shortcuts.push_back(
                {.KeyCode = VirtualKey::Escape, .Action = AppKeyboardShortcutAction::CloseOpenDialogAndStopProcessing});
            shortcuts.push_back({.KeyCode = VirtualKey::Escape, .Action = ToAction(option)});
        }
    }
    // With nothing converted the list stays unset, which is not the same as an empty list.
    if (!shortcuts.empty())
        settings.KeyboardShortcutSettings.KeyboardShortcuts = std::move(shortcuts);
}

} // namespace Vistaloom::Tables
