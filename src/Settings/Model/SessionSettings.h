#pragma once

#include "Imaging/Render/RenderingOptions.h"
#include "MediaLayout/LayoutOptions.h"
#include "Platform/Geometry.h"
#include "Settings/Model/AdvancedSelectSettings.h"
#include "Settings/Model/CaptionSettings.h"
#include "Settings/Model/ClockSettings.h"
#include "Settings/Model/EffectsSettings.h"
#include "Settings/Model/FileTypeFilter.h"
#include "Settings/Model/InBetweenTransitionSettings.h"
#include "Settings/Model/KeyboardShortcutSettings.h"
#include "Settings/Model/MultiFrameImageSettings.h"
#include "Settings/Model/OrderOption.h"
#include "Settings/Model/RememberedItem.h"
#include "Settings/Model/SessionOptions.h"
#include "Settings/Model/SettingsGroup.h"
#include "Settings/Model/ThumbnailViewSettings.h"
#include "Settings/Model/TransitionSettings.h"
#include "Settings/Model/VideoSettings.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace Vistaloom {

/// Everything that governs one window. The application keeps one as the defaults of new windows, and each window works
/// on a copy, in which it can override single groups.
///
/// A plain value without events or locks: assignment copies everything, the marks of overridden groups included. Files,
/// limits and groups come from the rows of "Settings/Tables/SessionSettingsTable.cpp".
struct SessionSettings {
    static constexpr double MinSlideshowInterval = 0.0166;
    static constexpr double MinCustomInitialZoom = 0.01;
    static constexpr double MaxCustomInitialZoom = 1000000;
    static constexpr double MinInitialViewportCoordinate = 0.000001;
    static constexpr double MinAdditiveZoomIncrease = 0.00001;
    static constexpr double MaxAdditiveZoomIncrease = 10000;
    static constexpr double MinZoomIncreaseFactorCoordinate = 0.000001;
    static constexpr double MaxZoomIncreaseFactor = 100;
    static constexpr double MinZoomSliderStepFrequency = 0.000001;
    static constexpr double MaxZoomSliderStepFrequency = 1;
    static constexpr double MinBaseScaleFactor = 0.01;
    static constexpr double MaxBaseScaleFactor = 100;
    static constexpr double MinDisplaySdrLuminance = 10;
    static constexpr double MaxDisplaySdrLuminance = 10000;

    // Appearance. Colours are colour texts.
    QString BackgroundColor = QStringLiteral("Black");
    bool BackgroundCheckerboard = false;
    QString ImageBackgroundColor;
    CustomTheme Theme = CustomTheme::Auto;

    // Files and their order
    Vistaloom::OrderOption OrderOption = OrderOption::Given;
    bool OrderAllowForNumbers = true;
    Vistaloom::FileTypeFilterOption FileTypeFilterOption = FileTypeFilterOption::All;
    QString FileTypeFilterString;
    bool LoopNextPrevious = false;
    bool WatchFolderContents = false;
    bool WatchFileContents = false;
    WatchFolderOnFilesAddedOption WatchFolderOnFilesAdded = WatchFolderOnFilesAddedOption::KeepCurrentFile;
    bool ReorderAfterEdit = false;

    // Slideshow and transitions. Times are in seconds.
    double SlideshowInterval = 5;
    Vistaloom::SlideshowEndOption SlideshowEndOption = SlideshowEndOption::ShowMainMenu;
    bool PerpetualSlideshow = false;
    bool KeepDisplayOn = false;
    SlideshowAutoPlayOnFilesAddedOption AutoPlayOnFilesAdded = SlideshowAutoPlayOnFilesAddedOption::Never;
    ShowTransitionOption ShowTransition = ShowTransitionOption::Never;
    Vistaloom::TransitionSettings TransitionSettings;
    TransitionToBlankOption TransitionToBlank = TransitionToBlankOption::Never;
    bool ShowSlideshowInBetweenTransition = false;
    Vistaloom::InBetweenTransitionSettings InBetweenTransitionSettings;

    // Zoom and pan. Zoom levels are in percent.
    InitialImageZoomOption InitialZoomOption = InitialImageZoomOption::Fit;
    double CustomInitialZoom = 100;
    ImageAlignOption InitialImageAlignOption = ImageAlignOption::Center;
    /// An aspect ratio.
    std::optional<Point> InitialViewport;
    bool AdditiveZoom = false;
    double AdditiveZoomIncrease = 0.05;
    /// One zoom step, as the ratio X / Y.
    Point ZoomIncreaseFactor{32, 27};
    bool UseLinearZoomSlider = false;
    double ZoomSliderStepFrequency = 0.001;
    bool KeepZoom = false;
    bool KeepPan = false;
    bool KeepVisibleArea = false;
    bool RememberZoom = false;
    bool RememberClip = true;
    bool ZoomVisibleArea = true;
    bool ZoomVisibleAreaClip = true;
    bool QuickSelectSnap = true;
    std::optional<double> MaxFitFillZoom;
    MinZoomOption MinZoom = MinZoomOption::None;
    bool SmoothZoom = false;
    bool ZoomStopFit = false;
    bool ZoomStopFill = false;
    bool ZoomStopOneToOne = false;
    double BaseScaleFactor = 1;
    /// Physical pixels per virtual pixel; absent means one view pixel.
    std::optional<double> VirtualPixelSize;

    // Mouse, touch and keys
    bool EnableSwipeToChangePhoto = true;
    bool ReverseSwipeDirection = false;
    Vistaloom::HorizontalWheelBehavior HorizontalWheelBehavior = HorizontalWheelBehavior::ChangeImage;
    double MinHorizontalWheelInterval = 1;
    Vistaloom::VerticalWheelBehavior VerticalWheelBehavior = VerticalWheelBehavior::Zoom;
    bool ReverseVerticalWheelToChangePhoto = false;
    bool EnableEdgeClick = true;
    double EdgeClickWidth = 20;
    CustomScreenUnits EdgeClickSizeUnits = CustomScreenUnits::VirtualPixels;
    Vistaloom::DoubleClickBehavior DoubleClickBehavior = DoubleClickBehavior::None;
    bool EnableRightClickDragZoom = true;
    bool AutoHideCursor = true;
    bool EnableDeleteKey = true;
    bool DisableKeysAll = false;
    bool DisableKeysTyping = false;
    bool DisableKeysNavigation = false;
    bool DisableKeysDelete = false;
    bool DisableKeysControl = false;
    bool DisableKeysShift = false;
    bool DisableKeysAlt = false;
    bool DisableKeysFunction = false;
    Vistaloom::KeyboardShortcutSettings KeyboardShortcutSettings;

    // Tools
    Vistaloom::DeleteButtonOption DeleteButtonOption = DeleteButtonOption::ShowInToolsMenu;
    bool ShowToolsButton = true;
    Vistaloom::LocationLinkOption LocationLinkOption = LocationLinkOption::GoogleMaps;
    bool DeleteConfirmation = true;
    bool OtherConfirmation = true;
    bool ExportPreview = true;
    Vistaloom::EditMetadataSaveOption EditMetadataSaveOption = EditMetadataSaveOption::SaveOnEnter;
    Vistaloom::ShowEditMetadataButtonOption ShowEditMetadataButtonOption =
        ShowEditMetadataButtonOption::ShowOffByDefault;
    Vistaloom::AdvancedSelectSettings AdvancedSelectSettings;
    Vistaloom::EffectsSettings EffectsSettings;

    // Menu, title bar and panels
    bool MainMenuOverlap = true;
    Vistaloom::HideMenuOption HideMenuOption = HideMenuOption::Manually;
    bool HideMainMenuButtonText = false;
    ImageInfoOption ImageInfoInTitleBar = ImageInfoOption::NameOnly;
    bool ImageInfoRatingInTitleBar = false;
    ImageInfoFolderOption ImageInfoFolderInTitleBar = ImageInfoFolderOption::None;
    bool ImageInfoCurrentZoomInTitleBar = false;
    bool ImageInfoInTitleBarDateModifiedFallback = false;
    BasicDateTimeFormatOption ImageInfoInTitleBarBasicDateTimeFormat = BasicDateTimeFormatOption::Compact;
    ImageInfoOption ImageInfoInMainMenu = ImageInfoOption::NameOnly;
    bool ImageInfoRatingInMainMenu = false;
    ImageInfoFolderOption ImageInfoFolderInMainMenu = ImageInfoFolderOption::None;
    bool ImageInfoCurrentZoomInMainMenu = false;
    bool ImageInfoInMainMenuDateModifiedFallback = false;
    BasicDateTimeFormatOption ImageInfoInMainMenuBasicDateTimeFormat = BasicDateTimeFormatOption::Compact;
    bool UseIconInMainMenuInfoButton = false;
    ShowImageLoadingIconOption ShowImageLoadingIcon = ShowImageLoadingIconOption::ScreenCenter;
    double ImageLoadingIconDelay = 0.2;
    bool PanelsDoNotOverlapImageAll = false;
    std::set<SettingsWorkspacePanelType> PanelsDoNotOverlapImage{SettingsWorkspacePanelType::EffectsPanel};
    bool PanelsAreInitiallyPinnedAll = false;
    std::set<SettingsWorkspacePanelType> PanelsAreInitiallyPinned;
    std::map<SettingsWorkspacePanelType, PanelPosition> PanelPositions;
    ShowImageScrollBarsOption ShowImageScrollBars = ShowImageScrollBarsOption::Never;
    Vistaloom::ImageScrollBarType ImageScrollBarType = ImageScrollBarType::Collapsible;
    DateTimeFormatSettings StandardDateTimeFormat = DateTimeFormatSettings::Standard();
    DateTimeFormatSettings CompactDateTimeFormat = DateTimeFormatSettings::Compact();

    // Rendering and colour management. Luminances are in nits.
    CustomImageRenderMode ImageRenderMode = CustomImageRenderMode::CanvasBitmap;
    CustomImageInterpolationMode ImageInterpolationMode = CustomImageInterpolationMode::Auto;
    RawFilePreviewOption RawFilePreview = RawFilePreviewOption::None;
    Vistaloom::ImageProcessingColorSpaceWithExtra ImageProcessingColorSpaceWithExtra;
    RememberedItem ImageProcessingColorProfileFile;
    std::filesystem::path ImageProcessingColorProfileFilePath;
    CustomRenderingIntentOption ImageProcessingInputRenderingIntent = CustomRenderingIntentOption::Auto;
    CustomRenderingIntentOption ImageProcessingOutputRenderingIntent = CustomRenderingIntentOption::Auto;
    bool DisableInputColorTransform = false;
    bool DisableOutputColorTransform = false;
    RenderToHighBitDepthOption RenderToHighBitDepth = RenderToHighBitDepthOption::IfHdrMode;
    Vistaloom::ImageProcessingBufferPrecision ImageProcessingBufferPrecision =
        ImageProcessingBufferPrecision::Auto32BitUInt64BitFloat;
    std::optional<double> DisplaySdrLuminance;
    std::optional<double> DisplayMaxPcsLuminance;
    bool DisableHdrDisplayOutput = false;
    AutoApplyHdrToneMappingOption AutoApplyHdrToneMapping = AutoApplyHdrToneMappingOption::Auto;
    HdrToneMappingOption HdrToneMappingForInput = HdrToneMappingOption::ReinhardExtended;
    HdrToneMappingOption HdrToneMappingForOutput = HdrToneMappingOption::ReinhardExtended;
    Vistaloom::HdrToneMappingPrecision HdrToneMappingPrecision = HdrToneMappingPrecision::Approximate;
    std::optional<double> HdrImageOutputMaxPcsLuminance;
    bool InputImageUseEmbeddedProfile = true;
    ImageFallbackColorSpaceWithExtra InputImageFallbackColorSpace;
    RememberedItem InputImageColorProfileFile;
    std::filesystem::path InputImageColorProfileFilePath;
    bool RequireEmbeddedProfileMatchesPixelFormat = true;
    Vistaloom::DisplayColorProfileOptionWithExtra DisplayColorProfileOptionWithExtra;
    RememberedItem DisplayColorProfileFile;
    std::filesystem::path DisplayColorProfileFilePath;

    // Thumbnails, playback and overlays
    Vistaloom::ThumbnailViewSettings ThumbnailViewSettings;
    bool IsVideoEnabled = true;
    Vistaloom::VideoSettings VideoSettings;
    Vistaloom::MultiFrameImageSettings MultiFrameImageSettings;
    ShowCaptionsOption ShowCaptions = ShowCaptionsOption::Never;
    Vistaloom::CaptionSettings CaptionSettings;
    ShowClockOption ShowClock = ShowClockOption::Never;
    Vistaloom::ClockSettings ClockSettings;

    /// The groups, those of the nested settings included, that this window overrides without making them the default.
    SettingsGroups ChangedGroups;

    static const SessionSettings& DefaultSettings();

    bool HasChanged(SettingsGroup group) const { return ChangedGroups.Contains(group); }
    void SetHasChanged(SettingsGroup group, bool hasChanged = true) {
        ChangedGroups.Set(group, hasChanged && CanOverride(group));
    }
    void SetAllToUnchanged() { ChangedGroups = {}; }
    /// Marks exactly the groups that differ from the saved defaults.
    void SetChangedComparedTo(const SessionSettings& saved);

    /// Takes new defaults, keeping the groups that this object overrides.
    void LoadPreservingChanges(const SessionSettings& source);
    /// Takes the groups that the source does not override, and clears their marks here.
    void LoadUnchanged(const SessionSettings& source);
    /// Takes the values of some groups; the marks stay as they are.
    void LoadGroups(const SessionSettings& source, const SettingsGroups& groups);

    SettingsGroups DifferingGroups(const SessionSettings& other) const;
    /// With `matchTokens`, the colour profiles must also have the same access tokens.
    bool ArePropertiesEqualTo(const SessionSettings& other, bool matchTokens = false) const;
    /// The same, and the same groups are overridden.
    bool AreAllPropertiesAndDefaultsEqualTo(const SessionSettings& other, bool matchTokens = false) const;

    /// Repairs what a damaged or hand-edited file may hold.
    void EnsureValidValues();
    /// Whether a colour profile chosen in this run still waits for its token.
    bool RequiresSaving() const;
};

} // namespace Vistaloom
