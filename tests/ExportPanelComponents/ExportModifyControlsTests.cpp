/*
 * Checks the rules of the export panel without building a widget: a set of facts goes into
 * ComputeExportModifyControls, and the texts, buttons and sections to show come out. The tests
 * hand over facts for idle panels, then for each way of saving while it runs, then for exports
 * that could change metadata alone. Facts that a test does not name keep their defaults. The last
 * test covers the question asked before files are overwritten.
 */
#include "ExportPanelComponents/ExportModifyControls.h"

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using enum ExportModifySavingType;

/// Which saving buttons offer themselves; the export button always does.
struct Offered {
    bool Quick, Overwrite, Alongside, Clipboard;
    // Lets one comparison cover all four buttons.
    bool operator==(const Offered&) const = default;
};

// Visible is optional, and reading an empty one is undefined, so this is only for facts with no
// saving under way: a running button may have no value there.
Offered OfferedBy(const ExportModifyControls& controls) {
    return {*controls.Button(QuickExport).Visible, *controls.Button(Overwrite).Visible,
            *controls.Button(ExportAlongside).Visible, *controls.Button(ExportToClipboard).Visible};
}

TEST(ExportModifyControls, WhatIsShownForWhichInput) {
    // Differs from the first case only in the format, and that alone brings in the button for
    // saving alongside.
    ExportModifyFacts oneJpegAsPng{.CanAccessCurrentFileOutputFolder = true, .OutputFormatMatchesInput = false};
    struct Case {
        const char* Input;
        ExportModifyFacts Facts;
        const char* ExportText;
        Offered Buttons;
        // Also what is expected of the file name under the preview, which comes and goes with the
        // renaming section.
        bool RenameSection;
    };
    // The four flags stand for quick, overwrite, alongside and clipboard. Several outputs rule out
    // the last three, and quick export needs a folder already selected. One output sent to a
    // chosen folder keeps the clipboard but loses overwrite and alongside. Without access to the
    // file's own folder, alongside goes while overwrite stays.
    const Case cases[] = {
        {"one output in its own format",
         {.CanAccessCurrentFileOutputFolder = true},
         "Export as",
         {false, true, false, true},
         false},
        {"one output in another format", oneJpegAsPng, "Export as", {false, true, true, true}, false},
        // What a video gives is a still, which must not take the video's place; beside it, it may go.
        {"one video as a still",
         {.CanAccessCurrentFileOutputFolder = true, .OutputFormatMatchesInput = false, .AnyFileVideo = true},
         "Export as",
         {false, false, true, true},
         false},
        {"one output, folder not writable",
         {.OutputFormatMatchesInput = false},
         "Export as",
         {false, true, false, true},
         false},
        {"several outputs",
         {.HasMultipleOutputs = true, .CanAccessCurrentFileOutputFolder = true},
         "Export to",
         {false, false, false, false},
         true},
        {"several outputs, folder chosen",
         {.HasMultipleOutputs = true, .HasSelectedExportFolder = true, .OutputFormatMatchesInput = false},
         "Export to",
         {true, false, false, false},
         true},
        {"one output into a folder",
         {.ChooseExportFolder = true,
          .HasSelectedExportFolder = true,
          .CanAccessCurrentFileOutputFolder = true,
          .OutputFormatMatchesInput = false},
         "Export to",
         {true, false, false, true},
         true},
    };
    for (const Case& c : cases) {
        // Names the input in each failure, as all the cases share the same checks.
        SCOPED_TRACE(c.Input);
        const ExportModifyControls controls = ComputeExportModifyControls(c.Facts);
        EXPECT_EQ(controls.Button(Normal).Text, c.ExportText);
        EXPECT_EQ(OfferedBy(controls), c.Buttons);
        // Only other files could bring Overwrite for a video: its room would stand empty beside Alongside.
        EXPECT_EQ(controls.Button(Overwrite).KeepsPlace, !c.Facts.AnyFileVideo);
        EXPECT_EQ(controls.RenameSection, c.RenameSection);
        EXPECT_EQ(controls.PreviewShowsFileName, c.RenameSection);
    }

    // Frames and video are separate facts: a file with several frames opens the frame section but
    // not the one for a video still.
    const ExportModifyControls sections =
        ComputeExportModifyControls({.AnyFileMultiFrame = true, .AnyFileVideo = false, .ShowPreview = true});
    EXPECT_TRUE(sections.MultiFrameSection);
    EXPECT_FALSE(sections.VideoStillSection);
    EXPECT_TRUE(sections.PreviewSection);
    EXPECT_TRUE(ComputeExportModifyControls({.AnyFileVideo = true}).VideoStillSection);
}

// While one way of saving runs, every button is disabled, the running one included, so that no
// second export can be started from the panel.
TEST(ExportModifyControls, OnlyTheRunningWayIsBusyAndAllWait) {
    const struct {
        ExportModifySavingType Running;
        const char* Busy;
    } cases[] = {{Normal, "Exporting..."},
                 {QuickExport, "Exporting..."},
                 {Overwrite, "Overwriting..."},
                 {ExportAlongside, "Exporting..."},
                 {ExportToClipboard, "Copying..."}};
    for (const auto& c : cases) {
        // A folder is selected, so the quick button has a reason to be there in each round.
        const ExportModifyControls controls =
            ComputeExportModifyControls({.Saving = c.Running, .HasSelectedExportFolder = true});
        // Goes through the enumeration by number, which needs its values to run from 0 without
        // gaps up to ExportModifySavingTypeCount.
        for (int i = 0; i < ExportModifySavingTypeCount; ++i) {
            const auto type = static_cast<ExportModifySavingType>(i);
            const ExportModifyButtonState& button = controls.Button(type);
            EXPECT_FALSE(button.Enabled);
            EXPECT_EQ(button.Text == c.Busy && type == c.Running, type == c.Running) << i;
            // A running button stays where it is; the quick button's place is always decided.
            EXPECT_EQ(button.Visible.has_value(), type != c.Running || type == QuickExport) << i;
        }
    }
    // With nothing running, the buttons show their own names again and the export button can be
    // pressed.
    const ExportModifyControls idle = ComputeExportModifyControls({});
    EXPECT_EQ(idle.Button(Overwrite).Text, "Overwrite");
    EXPECT_EQ(idle.Button(ExportAlongside).Text, "Alongside");
    EXPECT_EQ(idle.Button(ExportToClipboard).Text, "To clipboard");
    EXPECT_TRUE(idle.Button(Normal).Enabled);
}

// Starts from facts that allow it and breaks one condition at a time, so each failure points to
// one rule.
TEST(ExportModifyControls, MetadataAloneOnlyForTheSamePictureInTheSameFormat) {
    const ExportModifyFacts plain{
        .OutputFormatMatchesInput = true, .IncludeCurrentRotation = true, .MetadataRotationPossible = true};
    EXPECT_TRUE(ComputeExportModifyControls(plain).CanModifyMetadataOnly);
    const std::function<void(ExportModifyFacts&)> changes[] = {
        [](ExportModifyFacts& f) { f.OutputFormatMatchesInput = false; },
        [](ExportModifyFacts& f) { f.IsCropOn = true; },
        [](ExportModifyFacts& f) { f.IsResizeOn = true; },
        // A 45-degree turn cannot be written as a tag.
        [](ExportModifyFacts& f) { f.MetadataRotationPossible = false; },
        [](ExportModifyFacts& f) { f.AnyFileMultiFrame = f.NeedsFramesRendered = true; },
    };
    // Each change works on its own copy of the plain facts; if they piled up, the first would hide
    // the rest.
    for (const auto& change : changes) {
        ExportModifyFacts facts = plain;
        change(facts);
        EXPECT_FALSE(ComputeExportModifyControls(facts).CanModifyMetadataOnly);
    }
    // A turn that no tag can hold is no obstacle as long as the export does not include it.
    ExportModifyFacts unturned = plain;
    unturned.MetadataRotationPossible = false;
    unturned.IncludeCurrentRotation = false;
    EXPECT_TRUE(ComputeExportModifyControls(unturned).CanModifyMetadataOnly);
}

// The count chooses between the two wordings, and the name may be empty when there are several
// files. The "&" has to come through single, though Qt reads it as a shortcut mark in many labels.
TEST(ExportOverwriteQuestion, NamesOneFileAndCountsSeveral) {
    EXPECT_EQ(ExportOverwriteQuestion(3, {}),
              "Are you sure you want to overwrite these 3 files? You will not be able to recover the original files, "
              "so making a backup first is strongly recommended.");
    EXPECT_EQ(ExportOverwriteQuestion(1, "a & b.jpg"),
              "Are you sure you want to overwrite the file a & b.jpg? You will not be able to recover the original "
              "file, so making a backup first is strongly recommended.");
}

} // namespace
} // namespace Vistaloom
