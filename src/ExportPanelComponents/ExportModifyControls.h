// What the Modify sub-panel shows for what is chosen: which sections apply, which of the five saving buttons offer
// themselves with which text, and whether the output can be made by changing the metadata alone. A pure function of
// the facts, so that the rules can be read, and checked, in one place. Any thread.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace Vistaloom {

/// The five ways of saving; the values index the buttons.
enum class ExportModifySavingType {
    /// Asks where.
    Normal = 0,
    /// Into the folder already chosen.
    QuickExport = 1,
    /// Over the inputs, once the user agrees; never over a video.
    Overwrite = 2,
    /// Beside the one input.
    ExportAlongside = 3,
    /// The one output, onto the clipboard.
    ExportToClipboard = 4,
};
inline constexpr int ExportModifySavingTypeCount = 5;

struct ExportModifyFacts {
    /// The way that is running, if any.
    std::optional<ExportModifySavingType> Saving;
    bool HasMultipleOutputs = false;
    bool ChooseExportFolder = false;
    bool HasSelectedExportFolder = false;
    /// The one input's folder can be written to.
    bool CanAccessCurrentFileOutputFolder = false;
    bool OutputFormatMatchesInput = true;
    bool AnyFileMultiFrame = false;
    bool AnyFileVideo = false;
    bool ShowPreview = false;

    // Whether the output can be the input with other metadata.
    bool IsCropOn = false;
    bool IsResizeOn = false;
    bool IncludeCurrentRotation = true;
    /// The rotation can be written as metadata alone.
    bool MetadataRotationPossible = false;
    /// A frame choice that needs the pixels of a multi-frame input.
    bool NeedsFramesRendered = false;
};

struct ExportModifyButtonState {
    /// None leaves it as it is: a running way keeps its button where it was.
    std::optional<bool> Visible;
    bool Enabled = true;
    QString Text;
    /// Hidden, it keeps its room while a button after it shows, so that its coming moves none of them; not where only
    /// other files could bring it.
    bool KeepsPlace = true;
};

struct ExportModifyControls {
    std::array<ExportModifyButtonState, ExportModifySavingTypeCount> Buttons;
    bool MultiFrameSection = false;
    bool VideoStillSection = false;
    bool RenameSection = false;
    bool PreviewSection = false;
    /// The preview names its output when outputs go into a folder.
    bool PreviewShowsFileName = false;
    bool CanModifyMetadataOnly = false;

    const ExportModifyButtonState& Button(ExportModifySavingType type) const {
        return Buttons[static_cast<std::size_t>(type)];
    }
};

ExportModifyControls ComputeExportModifyControls(const ExportModifyFacts& facts);

/// The question before the inputs are overwritten, naming the one file or counting several.
QString ExportOverwriteQuestion(std::size_t fileCount, const QString& singleFileName);

} // namespace Vistaloom
