#include "ExportPanelComponents/ExportModifyControls.h"

namespace Vistaloom {

ExportModifyControls ComputeExportModifyControls(const ExportModifyFacts& facts) {
    using enum ExportModifySavingType;
    ExportModifyControls controls;
    const bool usesFolder = facts.ChooseExportFolder || facts.HasMultipleOutputs;
    controls.MultiFrameSection = facts.AnyFileMultiFrame;
    controls.VideoStillSection = facts.AnyFileVideo;
    controls.RenameSection = usesFolder;
    controls.PreviewSection = facts.ShowPreview;
    controls.PreviewShowsFileName = usesFolder;
    controls.CanModifyMetadataOnly = facts.OutputFormatMatchesInput && !facts.IsCropOn && !facts.IsResizeOn &&
                                     (!facts.IncludeCurrentRotation || facts.MetadataRotationPossible) &&
                                     !(facts.AnyFileMultiFrame && facts.NeedsFramesRendered);

    struct Rule {
        ExportModifySavingType Type;
        const char* Busy;
        QString Text;
        std::optional<bool> Visible;
        bool KeepsPlace = true;
    };
    const Rule rules[] = {
        {Normal, "Exporting...", usesFolder ? "Export to" : "Export as", true},
        {QuickExport, "Exporting...", "Export", usesFolder && facts.HasSelectedExportFolder},
        // A video is never overwritten: what it gives is a still, which would take the video's place. Its room would
        // stand empty for as long as the files are the same.
        {Overwrite, "Overwriting...", "Overwrite", !usesFolder && !facts.AnyFileVideo, !facts.AnyFileVideo},
        // Only for one output in another format than its input's, into a folder that can be written to.
        {ExportAlongside, "Exporting...", "Alongside",
         facts.CanAccessCurrentFileOutputFolder && !facts.ChooseExportFolder && !facts.HasMultipleOutputs &&
             !facts.OutputFormatMatchesInput},
        {ExportToClipboard, "Copying...", "To clipboard", !facts.HasMultipleOutputs},
    };
    for (const Rule& rule : rules) {
        ExportModifyButtonState& button = controls.Buttons[static_cast<std::size_t>(rule.Type)];
        const bool isRunning = facts.Saving == rule.Type;
        button.Enabled = !facts.Saving;
        button.Text = isRunning ? QString(rule.Busy) : rule.Text;
        button.Visible = isRunning && rule.Type != QuickExport ? std::nullopt : rule.Visible;
        button.KeepsPlace = rule.KeepsPlace;
    }
    return controls;
}

QString ExportOverwriteQuestion(std::size_t fileCount, const QString& singleFileName) {
    const bool isOne = fileCount == 1;
    return QString("Are you sure you want to overwrite ") +
           (isOne ? "the file " + singleFileName : QString("these %1 files").arg(fileCount)) +
           "? You will not be able to recover the original file" + (isOne ? "" : "s") +
           ", so making a backup first is strongly recommended.";
}

} // namespace Vistaloom
