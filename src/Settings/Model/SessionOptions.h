#pragma once

// The choices of SessionSettings. Their numbers are stored: add new ones at the end.

namespace Vistaloom {

enum class CustomTheme { Auto, Dark, Light };
enum class SlideshowEndOption { DoNothing, ShowMainMenu, Loop };
enum class DeleteButtonOption { ShowInToolsMenu, ShowInMainMenu, ShowInToolsMenuAndMainMenu, Hide };
/// The map service that a photo's location links to.
enum class LocationLinkOption { GoogleMaps, BingMaps, OpenStreetMap, None };
enum class HorizontalWheelBehavior { ChangeImage, Pan, None };
enum class VerticalWheelBehavior { Zoom, ChangeImage, Pan, None };
enum class HideMenuOption { Manually, AfterSelectingPhotos, AfterChangingPhotos, Never };
enum class DoubleClickBehavior { None, ToggleZoomOneToOne, ToggleThumbnailView, ToggleCaption };
enum class MinZoomOption { None, MinOfOneToOneFit };
/// "Sideshow" is the name under which files hold it.
enum class ShowTransitionOption { Never, TimedChange, Sideshow, Always };
enum class TransitionToBlankOption { Never, OnNext, OnNextPrevious };
enum class ShowImageLoadingIconOption { ScreenCenter, MainMenu, ScreenCenterMainMenu, Hide };
enum class CustomImageRenderMode { SizedBitmapImage, FullBitmapImage, CanvasBitmap };
enum class RawFilePreviewOption { None, Embedded, SystemGenerated };
enum class WatchFolderOnFilesAddedOption { KeepCurrentFile, ShowLastFile, ShowFirstFile };
enum class ShowCaptionsOption { Never, Manual, DuringSlideshow, Always };
enum class ShowClockOption { Never, DuringSlideshow, Always, IfFilesFilteredNonEmpty };
enum class EditMetadataSaveOption { SaveOnSaveButton, SaveOnEnter, SaveOnBlur };
enum class ShowEditMetadataButtonOption { HideAlwaysOff, ShowOffByDefault, ShowOnByDefault, HideAlwaysOn };
enum class SlideshowAutoPlayOnFilesAddedOption {
    Never,
    IfExistingReplaced,
    Always,
    FromQuickAccesIfExistingReplaced,
    FromQuickAccessAlways,
};
enum class ShowImageScrollBarsOption { Never, Always };
enum class ImageScrollBarType { Collapsible, VisibleIfCanScroll, AlwaysVisible };
enum class PanelPosition { Right, Center };

/// The panels, as the settings know them. Both the numbers and the names are stored.
enum class SettingsWorkspacePanelType {
    None,
    WelcomePanel,
    HelpPanel,
    MediaInfoPanel,
    SettingsPanel,
    PrivacyPolicyPanel,
    RotationPanel,
    PrintSetupPanel,
    ChangelogPanel,
    ExportPanel,
    QuickAccessListPanel,
    WatchingPanel,
    MetadataDetailsPanel,
    ScriptingHelpPanel,
    EffectsPanel,
    AcknowledgementsPanel,
    ImageInspectorPanel,
    ExportAsBase64Panel,
    ExportBuiltInColorProfilePanel = 20,
    LogViewerPanel,
    TermsPanel,
    KeyboardShortcutsPanel,
};

} // namespace Vistaloom
