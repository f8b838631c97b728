/*
 * Builds the table that maps a whole session's settings to JSON, nesting the tables of its
 * sub-records. The converters come first because a specialization must be declared before the code
 * that makes the compiler use it. Rows handle one member each; what they cannot express goes
 * through hooks, namely older keys, the stored changed marks, and repairs that need more than a
 * limit. Reading and writing the marks both walk StoredMarks, so they agree on keys and groups.
 */
#include "Settings/Model/SessionSettings.h"
#include "Settings/Tables/LegacySessionKeys.h"
#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom {

// Stores a shortcut as an object with three keys. Read and Write must use the same names, or a
// saved shortcut would not come back.
template <>
struct JsonConverter<CustomKeyboardShortcut> {
    static CustomKeyboardShortcut Read(const Json& object) {
        // A member that ReadMember does not fill keeps the value the shortcut starts with here.
        CustomKeyboardShortcut shortcut;
        ReadMember(object, "KeyCode", shortcut.KeyCode);
        ReadMember(object, "Modifiers", shortcut.Modifiers);
        ReadMember(object, "Action", shortcut.Action);
        return shortcut;
    }
    static Json Write(const CustomKeyboardShortcut& shortcut) {
        // Json turns a braced list into an object only when each element is a pair that starts
        // with a string; otherwise the result would be an array.
        return {{"KeyCode", ToJson(shortcut.KeyCode)},
                {"Modifiers", ToJson(shortcut.Modifiers)},
                {"Action", ToJson(shortcut.Action)}};
    }
};

// Stored as an array, though order and repetition in it do not survive: panels with the values 3,
// 1, 3 are read as the set 1, 3 and written back in that order.
template <>
struct JsonConverter<std::set<SettingsWorkspacePanelType>> {
    static std::set<SettingsWorkspacePanelType> Read(const Json& array) {
        // Goes through the vector's conversion, so the elements are parsed just as in a plain list
        // of panels.
        const auto panels = FromJson<std::vector<SettingsWorkspacePanelType>>(array);
        return {panels.begin(), panels.end()};
    }
    static Json Write(const std::set<SettingsWorkspacePanelType>& panels) {
        // The parentheses are needed: with braces, class template argument deduction would make a
        // vector of two iterators instead of a vector of panels.
        return ToJson(std::vector(panels.begin(), panels.end()));
    }
};

/// An object whose keys are the panels' names.
template <>
struct JsonConverter<std::map<SettingsWorkspacePanelType, PanelPosition>> {
    static std::map<SettingsWorkspacePanelType, PanelPosition> Read(const Json& object) {
        std::map<SettingsWorkspacePanelType, PanelPosition> positions;
        // The key is text and is converted as a JSON string value would be. If two keys yield the
        // same panel, the one visited later overwrites the position from the earlier one.
        for (const auto& member : RequireObject(object).items())
            positions[FromJson<SettingsWorkspacePanelType>(member.key())] = FromJson<PanelPosition>(member.value());
        return positions;
    }
    static Json Write(const std::map<SettingsWorkspacePanelType, PanelPosition>& positions) {
        // Starting from an object makes an empty map come out as {}; a default-constructed Json
        // would be null.
        Json object = Json::object();
        // JSON keys must be strings, so a panel whose value has no enum name is written as its
        // number: an undefined 42 becomes the key "42", and its position is still saved.
        for (const auto& [panel, position] : positions)
            object[IsEnumDefined(panel) ? std::string(GetEnumName(panel)) : std::to_string(static_cast<int>(panel))] =
                ToJson(position);
        return object;
    }
};

namespace {

using namespace Tables;

// There is one table per Choice, since the record type and member offsets are those of
// ColorSpaceChoice<Choice>. The session table uses three instantiations, for the processing,
// fallback and display color spaces. The rows name no group, so each takes that of the session row
// it hangs from.
template <class Choice>
const SettingsTable& ColorSpaceTable() {
    using S = ColorSpaceChoice<Choice>;
    // Each instantiation has its own static, initialized once on first call even with several
    // threads. It lives until the program ends, so a parent table can go on referring to it.
    static const SettingsTable table =
        Table<S>{{"Option", &S::Option}, {"BuiltInColorSpace", &S::BuiltInColorSpace}}.Build();
    return table;
}

// Both rows are ungrouped and fall under Group::KeyboardShortcuts through the session row. Older
// shortcut keys have no rows here; FinishReading passes the session's object on for their
// conversion.
const SettingsTable& KeyboardShortcutTable() {
    using S = KeyboardShortcutSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"CombineWithDefaultShortcuts", &S::CombineWithDefaultShortcuts},
        {"KeyboardShortcuts", &S::KeyboardShortcuts},
    }.Build();
    // clang-format on
    return table;
}

/// The file format holds these three marks of overridden groups, and no others.
struct StoredMark {
    /// The nested object that holds the key, if any.
    const char* Section;
    // Part of the file format: with another name, the marks in existing files would no longer be
    // found.
    const char* Key;
    SettingsGroup Group;
};
// The first two marks lie directly in the session object. The third lies in the nested
// MultiFrameImageSettings object, beside that record's own keys, even though SessionSettings
// itself keeps the mark.
constexpr std::array<StoredMark, 3> StoredMarks{{
    {nullptr, "MinZoomHasChanged", Group::MinZoom},
    {nullptr, "InputImageColorSpaceSettingsHasChanged", Group::InputImageColorSpaceSettings},
    {"MultiFrameImageSettings", "SlideshowMinMaxLoopCountHasChanged", Group::MultiFrameSlideshowMinMaxLoopCount},
}};

// Runs as the AfterRead hook and gets the raw object along with the record, because the marks are
// not members that a row could fill. The older shortcut keys are converted last, once all marks
// have been set.
void FinishReading(SessionSettings& settings, const Json& object) {
    for (const StoredMark& mark : StoredMarks) {
        // The test below skips a section that was not found or is stored as JSON null, so its mark
        // counts as false.
        const Json* holder = mark.Section ? FindMember(object, mark.Section) : &object;
        // Declared inside the loop so that one mark's true cannot carry over to a following mark
        // whose key is absent.
        bool hasChanged = false;
        if (holder && !holder->is_null())
            ReadMember(*holder, mark.Key, hasChanged);
        // Called for false too, so the record ends up with what the file says and not with a mark
        // it had before.
        settings.SetHasChanged(mark.Group, hasChanged);
    }
    ConvertLegacyShortcutKeys(settings, object);
}

// Counterpart of the loop in FinishReading. A mark is written even when it is false, so the key is
// there either way.
void WriteStoredMarks(const SessionSettings& settings, Json& object) {
    // Both branches are lvalues of Json, so the assignment reaches the document and not a copy.
    // Indexing creates what is missing: if MultiFrameImageSettings is absent or null, it becomes
    // an object that holds just SlideshowMinMaxLoopCountHasChanged.
    for (const StoredMark& mark : StoredMarks)
        (mark.Section ? object[mark.Section] : object)[mark.Key] = settings.HasChanged(mark.Group);
}

// Handles what the rows' limits cannot: a relation between two coordinates, and a replacement
// value that differs from the bound itself.
void RepairRatios(SessionSettings& settings) {
    using S = SessionSettings;
    // Both coordinates are first raised to the floor that the row's AtLeast also names, so the
    // ratio is judged on values within that limit, and with a positive floor a stored Y of 0 never
    // becomes the divisor. Naming double lets coordinate and constant differ in type and keeps the
    // division from being done in integers.
    const double zoomStep = std::max<double>(settings.ZoomIncreaseFactor.X, S::MinZoomIncreaseFactorCoordinate) /
                            std::max<double>(settings.ZoomIncreaseFactor.Y, S::MinZoomIncreaseFactorCoordinate);
    // Each coordinate may be in range while their ratio is not. If the maximum were 4, X = 10 and
    // Y = 2 would give a step of 5, and the pair would be replaced as a whole, since it is the
    // combination that does not fit.
    if (zoomStep < 1 / S::MaxZoomIncreaseFactor || zoomStep > S::MaxZoomIncreaseFactor)
        settings.ZoomIncreaseFactor = S::DefaultSettings().ZoomIncreaseFactor;
    // An unset size counts as 0 and stays unset, and a stored 0 is kept. A size of -2 becomes 1
    // here. This has to come before the row's AtLeast(0) is applied, after which the size would no
    // longer be negative and could not be recognized.
    if (settings.VirtualPixelSize.value_or(0) < 0)
        settings.VirtualPixelSize = 1;
}

} // namespace

// Rows for nested records come in two kinds. TransitionSettings and the color space choices carry
// a group that covers the ungrouped rows inside them, while VideoSettings, CaptionSettings and
// ClockSettings carry none and leave grouping to their own tables. A key may differ from its
// member, as DisplayColorProfileFileToken does from DisplayColorProfileFile, so renaming a member
// must not change the key. DateTimeFormatTable() serves two rows here and one in the clock table,
// so a date format's member alone does not name one setting; Setting needs the outer member as
// well.
const SettingsTable& SessionSettingsTable() {
    using S = SessionSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"BackgroundColor", &S::BackgroundColor, Group::BackgroundColor},
        {"BackgroundCheckerboard", &S::BackgroundCheckerboard, Group::BackgroundColor},
        {"ImageBackgroundColor", &S::ImageBackgroundColor, Group::ImageBackgroundColor},
        {"Theme", &S::Theme, Group::Theme},
        {"SlideshowInterval", &S::SlideshowInterval, Group::SlideshowInterval, AtLeast(S::MinSlideshowInterval)},
        {"InitialZoomOption", &S::InitialZoomOption, Group::InitialZoomOption},
        {"CustomInitialZoom", &S::CustomInitialZoom, Group::InitialZoomOption, Between(S::MinCustomInitialZoom, S::MaxCustomInitialZoom)},
        {"InitialImageAlignOption", &S::InitialImageAlignOption, Group::InitialImageAlignOption},
        {"InitialViewport", &S::InitialViewport, Group::InitialViewport, AtLeast(S::MinInitialViewportCoordinate)},
        {"AdditiveZoom", &S::AdditiveZoom, Group::ZoomIncreaseFactor},
        {"AdditiveZoomIncrease", &S::AdditiveZoomIncrease, Group::ZoomIncreaseFactor, Between(S::MinAdditiveZoomIncrease, S::MaxAdditiveZoomIncrease)},
        {"ZoomIncreaseFactor", &S::ZoomIncreaseFactor, Group::ZoomIncreaseFactor, AtLeast(S::MinZoomIncreaseFactorCoordinate)},
        {"UseLinearZoomSlider", &S::UseLinearZoomSlider, Group::ZoomSliderOption},
        {"ZoomSliderStepFrequency", &S::ZoomSliderStepFrequency, Group::ZoomSliderOption, Between(S::MinZoomSliderStepFrequency, S::MaxZoomSliderStepFrequency)},
        {"OrderOption", &S::OrderOption, Group::OrderOption},
        {"OrderAllowForNumbers", &S::OrderAllowForNumbers, Group::OrderOption},
        {"KeepDisplayOn", &S::KeepDisplayOn, Group::KeepDisplayOn},
        {"EnableSwipeToChangePhoto", &S::EnableSwipeToChangePhoto, Group::EnableSwipeToChangePhoto},
        {"ReverseSwipeDirection", &S::ReverseSwipeDirection, Group::EnableSwipeToChangePhoto},
        {"KeepZoom", &S::KeepZoom, Group::KeepZoom},
        {"KeepPan", &S::KeepPan, Group::KeepZoom},
        {"KeepVisibleArea", &S::KeepVisibleArea, Group::KeepZoom},
        {"RememberZoom", &S::RememberZoom, Group::RememberZoom},
        {"RememberClip", &S::RememberClip, Group::RememberZoom},
        {"ZoomVisibleArea", &S::ZoomVisibleArea, Group::ZoomVisibleArea},
        {"ZoomVisibleAreaClip", &S::ZoomVisibleAreaClip, Group::ZoomVisibleArea},
        {"QuickSelectSnap", &S::QuickSelectSnap, Group::QuickSelectSnap},
        {"SlideshowEndOption", &S::SlideshowEndOption, Group::SlideshowEndOption},
        {"PerpetualSlideshow", &S::PerpetualSlideshow, Group::SlideshowEndOption},
        {"DeleteButtonOption", &S::DeleteButtonOption, Group::DeleteButtonOption},
        {"EnableDeleteKey", &S::EnableDeleteKey, Group::EnableDeleteKey},
        {"ShowToolsButton", &S::ShowToolsButton, Group::ShowToolsButton},
        {"LocationLinkOption", &S::LocationLinkOption, Group::LocationLinkOption},
        {"HorizontalWheelBehavior", &S::HorizontalWheelBehavior, Group::HorizontalWheelBehavior},
        {"MinHorizontalWheelInterval", &S::MinHorizontalWheelInterval, Group::HorizontalWheelBehavior, AtLeast(0)},
        {"EnableEdgeClick", &S::EnableEdgeClick, Group::EnableEdgeClick},
        {"EdgeClickWidth", &S::EdgeClickWidth, Group::EnableEdgeClick},
        {"EdgeClickSizeUnits", &S::EdgeClickSizeUnits, Group::EnableEdgeClick},
        {"VerticalWheelBehavior", &S::VerticalWheelBehavior, Group::VerticalWheelBehavior},
        {"ReverseVerticalWheelToChangePhoto", &S::ReverseVerticalWheelToChangePhoto, Group::VerticalWheelBehavior},
        {"MainMenuOverlap", &S::MainMenuOverlap, Group::MainMenuOverlap},
        {"HideMenuOption", &S::HideMenuOption, Group::HideMenuOption},
        {"DoubleClickBehavior", &S::DoubleClickBehavior, Group::DoubleClickBehavior},
        {"AutoHideCursor", &S::AutoHideCursor, Group::AutoHideCursor},
        {"DeleteConfirmation", &S::DeleteConfirmation, Group::DeleteConfirmation},
        {"OtherConfirmation", &S::OtherConfirmation, Group::OtherConfirmation},
        {"FileTypeFilterOption", &S::FileTypeFilterOption, Group::FileTypeFilterOption},
        {"FileTypeFilterString", &S::FileTypeFilterString, Group::FileTypeFilterOption},
        {"LoopNextPrevious", &S::LoopNextPrevious, Group::LoopNextPrevious},
        {"ImageInfoInTitleBar", &S::ImageInfoInTitleBar, Group::ImageInfoInTitleBar},
        {"ImageInfoRatingInTitleBar", &S::ImageInfoRatingInTitleBar, Group::ImageInfoInTitleBar},
        {"ImageInfoFolderInTitleBar", &S::ImageInfoFolderInTitleBar, Group::ImageInfoInTitleBar, Unchecked},
        {"ImageInfoCurrentZoomInTitleBar", &S::ImageInfoCurrentZoomInTitleBar, Group::ImageInfoInTitleBar},
        {"ImageInfoInTitleBarDateModifiedFallback", &S::ImageInfoInTitleBarDateModifiedFallback, Group::ImageInfoInTitleBar},
        {"ImageInfoInTitleBarBasicDateTimeFormat", &S::ImageInfoInTitleBarBasicDateTimeFormat, Group::ImageInfoInTitleBar},
        {"ImageInfoInMainMenu", &S::ImageInfoInMainMenu, Group::ImageInfoInMainMenu},
        {"ImageInfoRatingInMainMenu", &S::ImageInfoRatingInMainMenu, Group::ImageInfoInMainMenu},
        {"ImageInfoFolderInMainMenu", &S::ImageInfoFolderInMainMenu, Group::ImageInfoInMainMenu, Unchecked},
        {"ImageInfoCurrentZoomInMainMenu", &S::ImageInfoCurrentZoomInMainMenu, Group::ImageInfoInMainMenu},
        {"ImageInfoInMainMenuDateModifiedFallback", &S::ImageInfoInMainMenuDateModifiedFallback, Group::ImageInfoInMainMenu},
        {"ImageInfoInMainMenuBasicDateTimeFormat", &S::ImageInfoInMainMenuBasicDateTimeFormat, Group::ImageInfoInMainMenu},
        {"UseIconInMainMenuInfoButton", &S::UseIconInMainMenuInfoButton, Group::ImageInfoInMainMenu},
        {"ThumbnailViewSettings", &S::ThumbnailViewSettings, ThumbnailViewTable()},
        {"MaxFitFillZoom", &S::MaxFitFillZoom, Group::MaxFitFillZoom, AtLeast(0, OutOfRange::Clear)},
        {"MinZoom", &S::MinZoom, Group::MinZoom},
        {"ShowTransition", &S::ShowTransition, Group::ShowTransition},
        {"TransitionSettings", &S::TransitionSettings, TransitionTable(), Group::TransitionSettings},
        {"TransitionToBlank", &S::TransitionToBlank, Group::TransitionToBlank},
        {"ShowSlideshowInBetweenTransition", &S::ShowSlideshowInBetweenTransition, Group::ShowSlideshowInBetweenTransition},
        {"InBetweenTransitionSettings", &S::InBetweenTransitionSettings, InBetweenTransitionTable(), Group::InBetweenTransitionSettings},
        {"ShowImageLoadingIcon", &S::ShowImageLoadingIcon, Group::ImageLoadingIcon},
        {"ImageLoadingIconDelay", &S::ImageLoadingIconDelay, Group::ImageLoadingIcon, AtLeast(0)},
        {"BaseScaleFactor", &S::BaseScaleFactor, Group::BaseScaleFactor, Between(S::MinBaseScaleFactor, S::MaxBaseScaleFactor)},
        {"VirtualPixelSize", &S::VirtualPixelSize, Group::VirtualPixelSize, AtLeast(0)},
        {"ImageRenderMode", &S::ImageRenderMode, Group::ImageRenderMode},
        {"ImageInterpolationMode", &S::ImageInterpolationMode, Group::ImageInterpolationMode},
        {"ImageProcessingColorSpaceWithExtra", &S::ImageProcessingColorSpaceWithExtra, ColorSpaceTable<ImageProcessingColorSpace>(), Group::ImageProcessingColorSpace},
        {"ImageProcessingColorProfileFileToken", &S::ImageProcessingColorProfileFile, Group::ImageProcessingColorSpace},
        {"ImageProcessingColorProfileFilePath", &S::ImageProcessingColorProfileFilePath, Group::ImageProcessingColorSpace},
        {"ImageProcessingInputRenderingIntent", &S::ImageProcessingInputRenderingIntent, Group::ImageProcessingColorSpace},
        {"ImageProcessingOutputRenderingIntent", &S::ImageProcessingOutputRenderingIntent, Group::ImageProcessingColorSpace},
        {"DisableInputColorTransform", &S::DisableInputColorTransform, Group::ImageProcessingColorSpace},
        {"DisableOutputColorTransform", &S::DisableOutputColorTransform, Group::ImageProcessingColorSpace},
        {"RenderToHighBitDepth", &S::RenderToHighBitDepth, Group::RenderToHighBitDepth},
        {"ImageProcessingBufferPrecision", &S::ImageProcessingBufferPrecision, Group::ImageProcessingBufferPrecision},
        {"DisplaySdrLuminance", &S::DisplaySdrLuminance, Group::HdrDisplaySettings, Between(S::MinDisplaySdrLuminance, S::MaxDisplaySdrLuminance)},
        {"DisplayMaxPcsLuminance", &S::DisplayMaxPcsLuminance, Group::HdrDisplaySettings, AtLeast(0)},
        {"DisableHdrDisplayOutput", &S::DisableHdrDisplayOutput, Group::HdrDisplaySettings},
        {"AutoApplyHdrToneMapping", &S::AutoApplyHdrToneMapping, Group::HdrImageSettings},
        {"HdrToneMappingForInput", &S::HdrToneMappingForInput, Group::HdrImageSettings},
        {"HdrToneMappingForOutput", &S::HdrToneMappingForOutput, Group::HdrImageSettings},
        {"HdrToneMappingPrecision", &S::HdrToneMappingPrecision, Group::HdrImageSettings},
        {"HdrImageOutputMaxPcsLuminance", &S::HdrImageOutputMaxPcsLuminance, Group::HdrImageSettings},
        {"InputImageUseEmbeddedProfile", &S::InputImageUseEmbeddedProfile, Group::InputImageColorSpaceSettings},
        {"InputImageFallbackColorSpace", &S::InputImageFallbackColorSpace, ColorSpaceTable<ImageFallbackColorSpace>(), Group::InputImageColorSpaceSettings},
        {"InputImageColorProfileFileToken", &S::InputImageColorProfileFile, Group::InputImageColorSpaceSettings},
        {"InputImageColorProfileFilePath", &S::InputImageColorProfileFilePath, Group::InputImageColorSpaceSettings},
        {"RequireEmbeddedProfileMatchesPixelFormat", &S::RequireEmbeddedProfileMatchesPixelFormat, Group::InputImageColorSpaceSettings},
        {"DisplayColorProfileOptionWithExtra", &S::DisplayColorProfileOptionWithExtra, ColorSpaceTable<DisplayColorProfileOption>(), Group::DisplayColorSpaceSettings},
        {"DisplayColorProfileFileToken", &S::DisplayColorProfileFile, Group::DisplayColorSpaceSettings},
        {"DisplayColorProfileFilePath", &S::DisplayColorProfileFilePath, Group::DisplayColorSpaceSettings},
        {"RawFilePreview", &S::RawFilePreview, Group::RawFilePreview, Unchecked},
        {"IsVideoEnabled", &S::IsVideoEnabled, Group::IsVideoEnabled},
        {"VideoSettings", &S::VideoSettings, VideoTable()},
        {"MultiFrameImageSettings", &S::MultiFrameImageSettings, MultiFrameImageTable()},
        {"ExportPreview", &S::ExportPreview, Group::ExportPreview},
        {"AdvancedSelectSettings", &S::AdvancedSelectSettings, AdvancedSelectTable(), Group::AdvancedSelectSettings},
        {"EnableRightClickDragZoom", &S::EnableRightClickDragZoom, Group::EnableRightClickDragZoom},
        {"WatchFolderContents", &S::WatchFolderContents, Group::WatchFolderContents},
        {"WatchFileContents", &S::WatchFileContents, Group::WatchFolderContents},
        {"WatchFolderOnFilesAdded", &S::WatchFolderOnFilesAdded, Group::WatchFolderContents},
        {"SmoothZoom", &S::SmoothZoom, Group::SmoothZoom},
        {"ZoomStopFit", &S::ZoomStopFit, Group::ZoomStop},
        {"ZoomStopFill", &S::ZoomStopFill, Group::ZoomStop},
        {"ZoomStopOneToOne", &S::ZoomStopOneToOne, Group::ZoomStop},
        {"ShowCaptions", &S::ShowCaptions, Group::ShowCaptions},
        {"CaptionSettings", &S::CaptionSettings, CaptionTable()},
        {"ShowClock", &S::ShowClock, Group::ShowClock},
        {"ClockSettings", &S::ClockSettings, ClockTable()},
        {"EditMetadataSaveOption", &S::EditMetadataSaveOption, Group::EditMetadataSaveOption},
        {"ShowEditMetadataButtonOption", &S::ShowEditMetadataButtonOption, Group::ShowEditMetadataButtonOption},
        {"ReorderAfterEdit", &S::ReorderAfterEdit, Group::ReorderAfterEdit},
        {"HideMainMenuButtonText", &S::HideMainMenuButtonText, Group::HideMainMenuButtonText},
        {"DisableKeysAll", &S::DisableKeysAll, Group::DisableKeys},
        {"DisableKeysTyping", &S::DisableKeysTyping, Group::DisableKeys},
        {"DisableKeysNavigation", &S::DisableKeysNavigation, Group::DisableKeys},
        {"DisableKeysDelete", &S::DisableKeysDelete, Group::DisableKeys},
        {"DisableKeysControl", &S::DisableKeysControl, Group::DisableKeys},
        {"DisableKeysShift", &S::DisableKeysShift, Group::DisableKeys},
        {"DisableKeysAlt", &S::DisableKeysAlt, Group::DisableKeys},
        {"DisableKeysFunction", &S::DisableKeysFunction, Group::DisableKeys},
        {"AutoPlayOnFilesAdded", &S::AutoPlayOnFilesAdded, Group::AutoPlayOnFilesAdded},
        {"EffectsSettings", &S::EffectsSettings, EffectsTable()},
        {"PanelsDoNotOverlapImageAll", &S::PanelsDoNotOverlapImageAll, Group::PanelsDoNotOverlapImage},
        {"PanelsDoNotOverlapImage", &S::PanelsDoNotOverlapImage, Group::PanelsDoNotOverlapImage},
        {"PanelsAreInitiallyPinnedAll", &S::PanelsAreInitiallyPinnedAll, Group::PanelsAreInitiallyPinned},
        {"PanelsAreInitiallyPinned", &S::PanelsAreInitiallyPinned, Group::PanelsAreInitiallyPinned},
        {"PanelPositions", &S::PanelPositions, Group::PanelPositions},
        {"ShowImageScrollBars", &S::ShowImageScrollBars, Group::ShowImageScrollBars},
        {"ImageScrollBarType", &S::ImageScrollBarType, Group::ShowImageScrollBars},
        {"StandardDateTimeFormat", &S::StandardDateTimeFormat, DateTimeFormatTable(), Group::DateTimeFormat},
        {"CompactDateTimeFormat", &S::CompactDateTimeFormat, DateTimeFormatTable(), Group::DateTimeFormat},
        {"KeyboardShortcutSettings", &S::KeyboardShortcutSettings, KeyboardShortcutTable(), Group::KeyboardShortcuts},
    }.With(AddLegacySessionKeys).AfterRead(FinishReading).AfterWrite(WriteStoredMarks).BeforeRepair(RepairRatios).Build();
    // clang-format on
    return table;
}

} // namespace Vistaloom
