/*
 * Numbers the setting groups and packs sets of them into a fixed-size bitset, one bit per group.
 * The order of the enumerators carries meaning: those in front of AlwaysSetVolumeAsDefault can be
 * overridden by a window, those from it onwards cannot, and both counts are derived from positions
 * in the list. CanOverride answers for a single group, and SettingsGroups::Overridable gives the
 * same answer as a set. Sets are combined with ~, & and |, which return new sets, while Set
 * changes one in place.
 */
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

namespace Vistaloom {

/// The units in which settings are overridden, compared, reset and made the default: one setting, or a few that only
/// make sense together. The field tables say which settings belong to which group. The numbers are never stored.
enum class SettingsGroup : std::uint8_t {
    // SessionSettings
    BackgroundColor,
    ImageBackgroundColor,
    Theme,
    SlideshowInterval,
    InitialZoomOption,
    InitialImageAlignOption,
    InitialViewport,
    ZoomIncreaseFactor,
    ZoomSliderOption,
    OrderOption,
    KeepDisplayOn,
    EnableSwipeToChangePhoto,
    KeepZoom,
    RememberZoom,
    ZoomVisibleArea,
    QuickSelectSnap,
    SlideshowEndOption,
    DeleteButtonOption,
    EnableDeleteKey,
    ShowToolsButton,
    LocationLinkOption,
    HorizontalWheelBehavior,
    EnableEdgeClick,
    VerticalWheelBehavior,
    MainMenuOverlap,
    HideMenuOption,
    DoubleClickBehavior,
    AutoHideCursor,
    DeleteConfirmation,
    OtherConfirmation,
    FileTypeFilterOption,
    LoopNextPrevious,
    ImageInfoInTitleBar,
    ImageInfoInMainMenu,
    MaxFitFillZoom,
    MinZoom,
    ShowTransition,
    TransitionSettings,
    TransitionToBlank,
    ShowSlideshowInBetweenTransition,
    InBetweenTransitionSettings,
    ImageLoadingIcon,
    BaseScaleFactor,
    VirtualPixelSize,
    ImageRenderMode,
    ImageInterpolationMode,
    ImageProcessingColorSpace,
    RenderToHighBitDepth,
    ImageProcessingBufferPrecision,
    HdrDisplaySettings,
    HdrImageSettings,
    InputImageColorSpaceSettings,
    DisplayColorSpaceSettings,
    RawFilePreview,
    IsVideoEnabled,
    ExportPreview,
    AdvancedSelectSettings,
    EnableRightClickDragZoom,
    WatchFolderContents,
    SmoothZoom,
    ZoomStop,
    ShowCaptions,
    ShowClock,
    EditMetadataSaveOption,
    ShowEditMetadataButtonOption,
    ReorderAfterEdit,
    HideMainMenuButtonText,
    DisableKeys,
    AutoPlayOnFilesAdded,
    PanelsDoNotOverlapImage,
    PanelsAreInitiallyPinned,
    PanelPositions,
    ShowImageScrollBars,
    DateTimeFormat,
    KeyboardShortcuts,

    // ThumbnailViewSettings
    ThumbnailViewMode,
    ThumbnailSizing,
    ThumbnailImageInfo,
    ThumbnailInterpolationMode,
    ThumbnailItemCheckboxes,
    ThumbnailType,
    ThumbnailHighlightFlagged,
    ThumbnailPlayAnimatedBitmaps,
    ThumbnailShowVideoPlayButton,

    // VideoSettings
    VideoKeepDisplayOn,
    VideoAutoPlay,
    VideoPauseSlideshowPausesVideo,
    VideoSlideshowMoveNext,
    VideoWaitForTransitionBeforeAutoPlay,
    VideoTransitionOutBehavior,
    VideoDisableSound,
    VideoRememberPlaybackPosition,
    VideoLoopVideo,
    VideoSkipAmount,
    VideoClickVideoToPlay,
    VideoShowControls,
    VideoVolume,
    VideoPlaybackRate,
    VideoNewMediaPlayerPerVideo,
    VideoRenderingMethod,

    // MultiFrameImageSettings
    MultiFrameRememberFrame,
    MultiFrameShowControls,
    MultiFrameNextPreviousActionsApplyToFrame,
    MultiFrameShowProgressBar,
    MultiFrameShowFrameIndexWhenPlaying,
    MultiFrameLoop,
    MultiFrameAutoPlay,
    MultiFramePauseSlideshowPausesImage,
    MultiFrameSlideshowMinMaxLoopCount,
    MultiFrameWaitForTransitionBeforeAutoPlay,
    MultiFramePauseOnTransitionOut,
    MultiFrameClickImageToPlay,

    // CaptionSettings
    CaptionInfoToDisplay,
    CaptionAlign,
    CaptionFontSize,
    CaptionTextFillColor,
    CaptionTextStrokeColor,
    CaptionOpacity,
    CaptionMaxLines,
    CaptionFadeInOut,
    CaptionHideOnClick,
    CaptionHideForVideo,
    CaptionHideForAnimatedImage,

    // ClockSettings
    ClockMoveToReduceBurnIn,
    ClockLanguage,
    ClockTimeFormat,
    ClockAnalogClockFormat,
    ClockDateTimeFormat,
    ClockCalendarFormat,
    ClockAlign,
    ClockRelativeDatePosition,
    ClockAnalogClockSize,
    ClockDigitalFontSize,
    ClockFillColor,
    ClockStrokeColor,
    ClockOpacity,
    ClockKeepDisplayOn,

    // EffectsSettings
    RememberEffects,
    KeepEffects,
    EyeDropperDisableEffects,
    InitialEffect,
    SavedEffectGroupExpandState,
    EffectMaskVisualSettings,

    // From here on a window cannot override a group: an edit reaches every window.

    // Kept among the session settings, but copied by every load
    AlwaysSetVolumeAsDefault,
    ShowDeleteSavedEffectWarningDialog,
    ShowEffectMaskWarningDialogs,

    // AppSettings
    StartupOption,
    InitialWindowSizeModeMode,
    AutoPlayOnStartup,
    StartupNewWindowOption,
    HasAppTileImage,
    StartupThumbnailViewOption,
    DisablePrelaunch,
    JumpListOption,
    WelcomeScreenSections,
    QuickAccessThumbnailType,
    QuickAccessShowButtonInMainMenu,
    QuickAccessSelectFilesDefaults,
    EnableRecentFiles,
    MaxRecentFilesPerFolder,
    MaxRecentFiles,
    ShowCloseWindowButton,
    NeighboringFilesLoadOption,
    ShowEditMetadataWarningDialog,
    ShowSaveMultipleMetadataWarningDialog,
    DisableParallelFileReads,
    PreloadImages,
    DisableSystemTextScaling,
    SelectFilesDefaults,
    ShowLaunchUntrustedInputWarningDialog,
    DefaultExportProfile,
    ShowDeleteExportProfileWarningDialog,
    DefaultExportRenameProfile,
    DefaultExportFolder,
    TimeoutSystemGeneratedImages,
    FullscreenOverlayMode,
    ErrorLogging,
    // Must stay last, because SettingsGroupCount is computed from it. A group added behind it
    // would get an index just past the end of the bitset in SettingsGroups.
    PackageVersion,
};

// PackageVersion has the value 177, so the count is 178, which fits the 256 values of the
// underlying std::uint8_t.
inline constexpr std::size_t SettingsGroupCount = static_cast<std::size_t>(SettingsGroup::PackageVersion) + 1;
// AlwaysSetVolumeAsDefault has the value 143, so groups 0 to 142 are the overridable ones. A new
// overridable group has to go in front of that enumerator; placed behind it, the group would
// compile but count as one that no window can override.
inline constexpr auto OverridableSettingsGroupCount = static_cast<std::size_t>(SettingsGroup::AlwaysSetVolumeAsDefault);

/// Whether a window can hold a value of its own for the group, which "Make default" then saves.
constexpr bool CanOverride(SettingsGroup group) {
    // The comparison is strict: EffectMaskVisualSettings, 142, passes and
    // AlwaysSetVolumeAsDefault, 143, does not.
    return static_cast<std::size_t>(group) < OverridableSettingsGroupCount;
}

/// A set of groups.
class SettingsGroups {
public:
    SettingsGroups() = default;
    // Not explicit, so a single group converts where a set is expected, as in groups |
    // SettingsGroup::Theme.
    SettingsGroups(SettingsGroup group) { Set(group); }
    /// The groups for which CanOverride holds.
    static SettingsGroups Overridable() {
        // Sets all 178 bits, then shifts right by 178 - 143 = 35. Zeros move in at the high end,
        // so bits 0 to 142 stay set and bits 143 to 177 are clear.
        return SettingsGroups(std::bitset<SettingsGroupCount>().set() >>
                              (SettingsGroupCount - OverridableSettingsGroupCount));
    }

    // std::bitset does not check the index in operator[], so the group must be a real enumerator.
    // The same holds for Set.
    bool Contains(SettingsGroup group) const { return bits[static_cast<std::size_t>(group)]; }
    bool IsEmpty() const { return bits.none(); }
    // With isMember false the group is removed. Adding a member again, or removing a group that is
    // absent, changes nothing.
    void Set(SettingsGroup group, bool isMember = true) { bits[static_cast<std::size_t>(group)] = isMember; }

    // The complement is taken over all 178 groups, so it can include ones that a window cannot
    // override. Intersect it with Overridable() to drop those.
    SettingsGroups operator~() const { return SettingsGroups(~bits); }
    SettingsGroups operator&(const SettingsGroups& other) const { return SettingsGroups(bits & other.bits); }
    SettingsGroups operator|(const SettingsGroups& other) const { return SettingsGroups(bits | other.bits); }
    bool operator==(const SettingsGroups&) const = default;

private:
    explicit SettingsGroups(std::bitset<SettingsGroupCount> members) : bits(members) {}

    // Bit i stands for the group whose value is i. Those values shift when the enum is edited, so
    // the raw bits must not be stored either.
    std::bitset<SettingsGroupCount> bits;
};

} // namespace Vistaloom
