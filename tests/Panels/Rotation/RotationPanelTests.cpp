// The rotation panel in a real window over real files: what it says for the chosen files, its temporary actions,
// reset with and without a clip, and quick save.
#include "Commands/FeatureRegistry.h"
#include "Commands/Rows/FileCommands.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/OptionComboBox.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "MediaLayout/MediaPropertiesHelper.h"
#include "Panels/Rotation/RotationPanel.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using Method = CustomRotationMethod;

// Takes in the parents as well, so a button inside a hidden section counts as not shown although
// it was not hidden itself. It does not ask whether the window is on the screen.
bool IsShown(const QWidget& widget) {
    return !widget.isHidden() && widget.isVisibleTo(widget.window());
}

// Builds the panel with an empty feature registry, so no other panel is on offer beside it. The
// tests press its buttons by their text and read back its labels, the view's turn and the files.
class RotationPanelTest : public testing::Test {
protected:
    // The list must not be empty, since the wait reads the current file without a check. Taking a
    // new parent hides a widget in Qt, so the panel is opened only after it is placed in the
    // window.
    void Open(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, bytes] : files)
            app.Folder.Write(name, bytes);
        app.OpenFolder();
        panel.setParent(&app.Window);
        panel.setGeometry(500, 0, 400, 640);
        panel.Open();
        // The file's properties come in after the folder is open. The tests read labels and
        // buttons right after this, so it waits for them and then lets the panel catch up.
        ASSERT_TRUE(Testing::WaitUntil([&] { return app.Session.CurrentFile()->BasicMediaProperties() != nullptr; }));
        Testing::Settle();
    }

    void Click(const QString& name) { Testing::Click(panel, name); }
    QString FlipText() const { return panel.CurrentFlipRotationText().text(); }

    Testing::TestWorkspace app;
    FeatureRegistry features;
    // Declared last because it is built from the two members above. It is also destroyed first,
    // which takes it out of the window before the window could delete it as its child.
    RotationPanel panel{{app.Workspace, features}};
};

// Three clicks are checked at 90°, 180° and 270°, and the fourth makes the full circle, which has
// to count as no turn at all.
TEST_F(RotationPanelTest, FourQuarterTurnsOrTwoMirrorsComeBackToNothing) {
    Open({{"a.jpg", Testing::MakeJpeg()}});
    EXPECT_FALSE(IsShown(panel.CurrentFlipRotationText()));
    EXPECT_FALSE(IsShown(panel.SaveSection())) << "nothing to save";
    for (const char* expected :
         {"Current: rotate 90° clockwise", "Current: rotate 180° clockwise", "Current: rotate 270° clockwise"}) {
        Click("Rotate 90°");
        EXPECT_EQ(FlipText(), expected);
        EXPECT_TRUE(IsShown(panel.ResetButton()));
        EXPECT_TRUE(IsShown(panel.SaveSection()));
        EXPECT_TRUE(panel.SaveButton().isEnabled());
    }
    Click("Rotate 90°");
    EXPECT_FALSE(IsShown(panel.CurrentFlipRotationText()));
    EXPECT_FALSE(IsShown(panel.ResetButton()));
    // The value has to be gone and not just zero: a stored turn of 0° would still count as a turn
    // to whoever asks has_value.
    EXPECT_FALSE(app.File("a.jpg")->FindSavedProperties() &&
                 app.File("a.jpg")->FindSavedProperties()->FlipRotation.has_value());

    Click("Flip horizontally");
    EXPECT_TRUE(IsShown(panel.CurrentFlipRotationText()));
    Click("Flip horizontally");
    EXPECT_FALSE(IsShown(panel.CurrentFlipRotationText())) << "a mirror of a mirror, at 0 and not 360";
    EXPECT_TRUE(app.Workspace.Layout().State().FlipRotation().IsIdentity());
}

TEST_F(RotationPanelTest, ATurnMadeElsewhereWhileItIsOpenIsWhatItSays) {
    Open({{"a.jpg", Testing::MakeJpeg()}});
    // As Ctrl+R does beside a pinned panel: each turn changes the view only, from one turn to the next.
    const CustomFileList shown{app.File("a.jpg")};
    for (const char* expected :
         {"Current: rotate 90° clockwise", "Current: rotate 180° clockwise", "Current: rotate 270° clockwise"}) {
        // Calls the function directly and not through a button of the panel, so the text can only
        // be right if the panel follows changes made outside it.
        FlipRotateFilesTemporary(app.Workspace, shown, CustomFlip::None, 90);
        Testing::Settle();
        EXPECT_EQ(FlipText(), expected);
    }
    FlipRotateFilesTemporary(app.Workspace, shown, CustomFlip::Horizontal, 0);
    Testing::Settle();
    // The expected text is made from the view's own state, so the test does not settle how a
    // mirror on top of 270° is worded, only that panel and view agree.
    EXPECT_EQ(FlipText(), "Current: " + MediaPropertiesHelper::GetCustomFlipRotationText(
                                            app.Workspace.Layout().State().FlipRotation(), false));
}

TEST_F(RotationPanelTest, TheMethodListAndItsTextsFollowWhatTheFileTypeAllows) {
    Open({{"a.jpg", Testing::MakeJpeg({.Orientation = 6})}, {"b.png", Testing::MakePng()}});
    // A tagged JPEG with no turn: the tag can be undone by pixels only.
    EXPECT_TRUE(IsShown(panel.MethodRow()));
    // Orientation 6 in the file means a quarter turn clockwise. This line is about the tag alone,
    // as no turn has been made in the panel yet.
    EXPECT_EQ(panel.CurrentMetadataRotationText().text(), "Current metadata: rotate 90° clockwise");
    EXPECT_TRUE(IsShown(panel.SaveSection()));
    // With the metadata method and no turn there is nothing to write, so the button is off. By
    // pixels there is: the turn in the tag can be worked into the picture, and the button comes
    // on.
    EXPECT_FALSE(panel.SaveButton().isEnabled());
    Testing::Choose(panel.MethodList(), "Modify image pixels");
    EXPECT_TRUE(panel.SaveButton().isEnabled());
    EXPECT_EQ(panel.ActionExplanationText().text(),
              "The rotation/flip will be applied to the image pixels, after combining and replacing any metadata "
              "rotation/flip. For JPEG and TIFF files, this may slightly reduce image quality.");
    Testing::Choose(panel.MethodList(), "Modify image metadata");
    Click("Rotate 90°");
    EXPECT_EQ(panel.ActionExplanationText().text(), "The rotation/flip will be added to the current image metadata "
                                                    "rotation/flip and no image quality will be lost.");

    // A PNG has no tag to change.
    app.Show("b.png");
    Testing::Settle();
    EXPECT_FALSE(IsShown(panel.MethodRow()));
    EXPECT_FALSE(IsShown(panel.CurrentMetadataRotationText()));
    // Twice, so that the PNG stands at 180° while the JPEG was left at 90°. The check for mixed
    // rotations below needs the two to differ.
    Click("Rotate 90°");
    Click("Rotate 90°");
    // The hidden list still says metadata, yet the explanation speaks of pixels. So what a save
    // will do depends on the file type too, and not on the list alone.
    EXPECT_EQ(panel.GetSelectedRotationType(), Method::Metadata) << "the list keeps its choice";
    EXPECT_EQ(panel.ActionExplanationText().text(), "The rotation/flip will be applied to the image pixels. For JPEG "
                                                    "and TIFF files, this may slightly reduce image quality.");

    // Two files with different turns.
    panel.FileSelection().SetOutputFileSelectionOption(OutputFileSelectionOption::All);
    Testing::Settle();
    // A mix has no single angle to name, but it can still be reset and saved.
    EXPECT_EQ(FlipText(), "Current: mixed rotations");
    EXPECT_TRUE(IsShown(panel.ResetButton()));
    EXPECT_TRUE(panel.SaveButton().isEnabled());

    // A turn that is not a right angle leaves only the export.
    app.Workspace.Layout().Edit()->SetRotation({CustomFlip::None, 30}, true);
    // Back to the current file alone, so the 30° of the view is what the panel has to judge.
    panel.FileSelection().SetOutputFileSelectionOption(OutputFileSelectionOption::Current);
    Testing::Settle();
    // Orientation tags know only right angles and mirrors, so 30° has no value there, and the list
    // of methods goes along with the save button.
    EXPECT_FALSE(IsShown(panel.SaveButton()));
    EXPECT_FALSE(IsShown(panel.MethodRow()));
}

// The reset button and the text of the turn come and go with it, but what lies below them stays where the pointer
// aimed, with the save section shown throughout for a tagged JPEG.
TEST_F(RotationPanelTest, QuickSaveStaysInPlaceAsTheResetRowComesAndGoes) {
    Open({{"a.jpg", Testing::MakeJpeg({.Orientation = 6})}});
    ASSERT_TRUE(IsShown(panel.SaveButton()));
    // The position is taken within the panel and only after the layout has settled, so a move that
    // is still pending cannot be missed.
    const auto saveButtonAt = [&] {
        Testing::Settle();
        return panel.SaveButton().mapTo(&panel, QPoint());
    };
    const QPoint start = saveButtonAt();
    // The turn brings the reset row in, the flip changes its text, and the reset takes it away.
    // Each step is compared with the very first position, so small shifts cannot add up unseen.
    for (const char* action : {"Rotate 90°", "Flip horizontally", "Reset"}) {
        Click(action);
        EXPECT_EQ(saveButtonAt(), start) << action << ": " << FlipText().toStdString();
    }
    EXPECT_FALSE(IsShown(panel.ResetButton()));
}

// Where nothing lies below them, as over a JPEG stored upright, the reset row leaves no empty band while it is hidden.
TEST_F(RotationPanelTest, TheResetRowTakesNoRoomWithNothingBelowIt) {
    // No orientation in the file and no turn keep the save section hidden, which is the case where
    // the row has nothing below it to hold in place.
    Open({{"a.jpg", Testing::MakeJpeg()}});
    const QWidget& flip = Testing::Find(panel, "Flip vertically");
    const QWidget* card = flip.parentWidget();
    const auto roomBelow = [&] {
        Testing::Settle();
        // The bottom of a QRect is its last row inside, hence the extra 1. In a card 200 high, a
        // button from 150 with a height of 30 has its bottom at 179, which leaves 20.
        return card->height() - flip.geometry().bottom() - 1;
    };
    ASSERT_FALSE(IsShown(panel.SaveButton()));
    const int empty = roomBelow();
    // Less room than the button is high means that no space is held for it, only the card's own
    // margin.
    EXPECT_LT(empty, panel.ResetButton().sizeHint().height());
    Click("Rotate 90°");
    // Half the button's height is leeway for margins. With 12 left when empty and a button 32
    // high, the room has to grow to more than 28.
    EXPECT_GT(roomBelow(), empty + panel.ResetButton().sizeHint().height() / 2);
    Click("Reset");
    EXPECT_EQ(roomBelow(), empty);
}

TEST_F(RotationPanelTest, ResetAsksAboutAClipOnlyWhenThereIsOneAndNoKeepsIt) {
    Open({{"a.jpg", Testing::MakeJpeg()}});
    Click("Rotate 90°");
    Click("Reset");
    EXPECT_EQ(app.Workspace.CurrentlyOpenDialog(), nullptr) << "no clip, no question";
    EXPECT_FALSE(IsShown(panel.CurrentFlipRotationText()));

    const CustomFilePtr file = app.File("a.jpg");
    Click("Rotate 90°");
    // The clip is set directly on the file, as the panel has no button here to make one. From now
    // on a reset has something to ask about.
    file->SavedProperties().VisibleAreaClip = Rect(0, 0, 10, 10);
    Click("Reset");
    app.AnswerDialog("Also remove clip?", "No");
    // The reset goes on only after the answer, so its effect is waited for. "No" spares the clip
    // but not the turn.
    ASSERT_TRUE(Testing::WaitUntil([&] { return !IsShown(panel.CurrentFlipRotationText()); }));
    EXPECT_TRUE(file->SavedProperties().VisibleAreaClip.has_value());

    // The first reset took the turn away, so a new one is made for the second round. The clip is
    // still there from before.
    Click("Rotate 90°");
    Click("Reset");
    app.AnswerDialog("Also remove clip?", "Yes");
    ASSERT_TRUE(Testing::WaitUntil([&] { return !file->SavedProperties().VisibleAreaClip.has_value(); }));
}

TEST_F(RotationPanelTest, QuickSaveOfOneJpegByMetadataChangesTheTagInPlaceWithoutAsking) {
    Open({{"a.jpg", Testing::MakeJpeg({.Orientation = 1})}});
    Click("Rotate 90°");
    Click("Quick save");
    // The panel closes when the save is done, which makes this the signal that the file can be
    // read.
    ASSERT_TRUE(Testing::WaitUntil([&] { return !panel.IsOpen(); }));
    EXPECT_EQ(app.Workspace.CurrentlyOpenDialog(), nullptr);
    // Read from the disk again: upright, 1, and a quarter turn to the right give 6.
    EXPECT_EQ(PropertyKeys::Orientation
                  .Get(ReadImageProperties(MediaInput::Open(app.Folder / "a.jpg"), {PropertyKeys::Orientation}))
                  .value_or(0),
              6);
    // The turn is in the file now. Left in the view as well, it would show the picture turned
    // twice.
    EXPECT_TRUE(app.Workspace.Layout().State().FlipRotation().IsIdentity());
}

// A PNG has no tag to change, so its save goes by pixels without a choice of method, and the file
// is overwritten only after a question.
TEST_F(RotationPanelTest, QuickSaveByPixelsAsksFirstAndDecliningWritesNothing) {
    Open({{"a.png", Testing::MakePng()}});
    Click("Rotate 90°");
    Click("Quick save");
    app.AnswerDialog("Are you sure you want to rotate the image pixels? It is recommended to create a backup first as "
                     "the file will be overwritten.",
                     "No");
    // Declining closes the panel too, so the bytes are compared only once the save has run its
    // course.
    ASSERT_TRUE(Testing::WaitUntil([&] { return !panel.IsOpen(); }));
    EXPECT_EQ(app.Folder.Read("a.png"), Testing::MakePng());

    // Saved again without a new click on rotate: the refused save has to leave the turn pending
    // for this to write anything.
    panel.Open();
    Testing::Settle();
    Click("Quick save");
    app.AnswerDialog("Are you sure you want to rotate the image pixels? It is recommended to create a backup first as "
                     "the file will be overwritten.",
                     "Yes");
    ASSERT_TRUE(Testing::WaitUntil([&] { return !panel.IsOpen(); }));
    EXPECT_NE(app.Folder.Read("a.png"), Testing::MakePng());
    // The saving state has to be cleared at the end, after one save that was declined and one that
    // went through.
    EXPECT_FALSE(panel.IsSaving());
}

TEST_F(RotationPanelTest, ExportIsOfferedOnlyWithTheExportPanel) {
    Open({{"a.jpg", Testing::MakeJpeg()}});
    Click("Rotate 90°");
    EXPECT_FALSE(IsShown(panel.ExportButton()));
}

// Does without the fixture because the export panel has to be in the registry before the rotation
// panel is built from it.
TEST(RotationPanelExportTest, HandsTheFilesTheirTurnAndTheirClipToTheExportPanel) {
    Testing::TestWorkspace app;
    app.Folder.Write("a.jpg", Testing::MakeJpeg());
    app.OpenFolder();
    FeatureRegistry features;
    // The entry alone makes the button appear. The function may return nothing, since the test
    // looks only at the request to open the panel.
    features.Panels[PanelType::ExportPanel] = [](const WindowContext&) { return nullptr; };
    RotationPanel panel({app.Workspace, features});
    panel.setParent(&app.Window);
    panel.setGeometry(500, 0, 400, 640);
    panel.Open();
    // Stays empty until the signal comes, so no request can be told from a request with default
    // options.
    std::optional<PanelToggleOptions> handedOver;
    // The panel is the context of the connection, which therefore ends with it. The filter
    // matters, as other panels use the same signal.
    QObject::connect(&app.Workspace.UI(), &WorkspaceUIManagerExtra::PanelToggled, &panel,
                     [&](PanelType type, const PanelToggleOptions& options) {
                         if (type == PanelType::ExportPanel)
                             handedOver = options;
                     });
    Testing::Click(panel, "Rotate 90°");
    app.File("a.jpg")->SavedProperties().VisibleAreaClip = Rect(0, 0, 10, 10);
    ASSERT_TRUE(IsShown(panel.ExportButton()));
    Testing::Click(panel, "Export");
    EXPECT_FALSE(panel.IsOpen());
    ASSERT_TRUE(handedOver.has_value());
    // The options travel as std::any. A cast to a reference throws when another type is inside, so
    // a wrong type fails the test here.
    const auto& chosen = std::any_cast<const ExportPanelChosenOptions&>(handedOver->PanelOptions);
    ASSERT_TRUE(chosen.ModifyOptions.has_value());
    EXPECT_EQ(chosen.ModifyOptions->FileSelectionOption, OutputFileSelectionOption::Current);
    EXPECT_TRUE(chosen.ModifyOptions->IncludeCurrentFlipRotation);
    EXPECT_TRUE(chosen.ModifyOptions->ModifyMetadataOnly);
    EXPECT_EQ(chosen.ModifyOptions->PreserveMetadata, CustomPreserveMetadataOption::All);
    // The clip set on the file above has to arrive as a crop to that clip, next to the turn, which
    // goes along as the current one.
    EXPECT_EQ(chosen.ModifyOptions->CropOption, ExportModifyChosenCropOption::ToClip);
}

} // namespace
} // namespace Vistaloom
