// What particular panels can be told as they open, through PanelToggleOptions::PanelOptions.
#pragma once

#include "Imaging/Encoders/ExportFormats.h"

#include <optional>

namespace Vistaloom {

enum class SettingsPanelSection {
    General,
    Slideshow,
    Transitions,
    Zoom,
    ImageRendering,
    Video,
    MultiFrameImage,
    InputAndGestures,
    Tools,
    LayoutAndUI,
    ThumbnailView,
    AppLaunch,
    QuickAccessList,
    System,
    Advanced,
    Captions,
    Clock,
    Effects,
};

struct SettingsPanelOpenOptions {
    std::optional<SettingsPanelSection> ScrollToSection;
};

struct MediaInfoPanelOpenOptions {
    /// Starts editing the file's name.
    bool SelectRenameFile = false;
};

enum class OutputFileSelectionOption { Current = 0, Selected = 1, All = 2 };
enum class ExportModifyChosenCropOption { None = 0, ToVisible = 1, ToClip = 2 };

struct ExportModifyChosenOptions {
    OutputFileSelectionOption FileSelectionOption = OutputFileSelectionOption::Current;
    bool IncludeCurrentFlipRotation = true;
    bool ModifyMetadataOnly = false;
    CustomPreserveMetadataOption PreserveMetadata = CustomPreserveMetadataOption::Common;
    /// When absent, the panel keeps its own choice.
    std::optional<ExportModifyChosenCropOption> CropOption;
};

struct ExportPanelChosenOptions {
    /// When present, the panel turns to modifying files.
    std::optional<ExportModifyChosenOptions> ModifyOptions;
};

enum class LogViewerPanelLog { Error = 0 };

struct LogViewerPanelOptions {
    LogViewerPanelLog Log = LogViewerPanelLog::Error;
};

} // namespace Vistaloom
