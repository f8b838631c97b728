// The rename pattern editor and its dialog, driven by keys and clicks.
#include "CoreDialogs/DialogBase.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "SettingsPanelComponents/Rename/ExportRenameComponent.h"
#include "SettingsPanelComponents/Rename/ExportRenameProfileDialog.h"
#include "SettingsPanelComponents/Rows/DefaultExportProfileRows.h"
#include "SettingsPanelComponents/SettingsViewModel.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;

class RenameDialog : public testing::Test, public TestWorkspace {
protected:
    // Looks the dialog up anew at each call, so a test that opens several in turn gets the one
    // open now. It throws because ASSERT_TRUE cannot be used in a function that returns a value.
    DialogBase& Shown() {
        const auto dialog = [&] { return qobject_cast<DialogBase*>(Workspace.CurrentlyOpenDialog()); };
        if (!WaitUntil([&] { return dialog() != nullptr; }))
            throw std::runtime_error("No dialog is shown.");
        return *dialog();
    }
    // Polls, since an example may be redrawn some time after the input that changes it.
    bool ShowsExample(const QString& name) {
        return WaitUntil([&] { return ShowsText(Shown(), name); });
    }

    // Workspace belongs to a base class and is therefore ready before this member is initialized
    // with it.
    SettingsViewModel viewModel{Workspace};
};

TEST_F(RenameDialog, ShowsItsExamplesAndResetsToTheFactoryPattern) {
    ExportRenameProfileDialog dialog(&Workspace);
    dialog.SetShowMakeDefault(false);
    // Show returns while the dialog is open, and its task ends with the dialog. It must be awaited
    // only after OK or Cancel is clicked, because the clicks come from this same test.
    Task<> shown = dialog.Show();
    DialogBase& window = Shown();
    // The first four are names made by the factory pattern, whose suffix text is "modified". A
    // frame number, a size or a scale follows that suffix.
    for (const char* name :
         {"input-modified.png", "input-modified-frame-1.png", "input-modified-1080.jpg", "input-modified-scale-200.jpg",
          "input.jpg exported as PNG", "input.gif as separate frames"})
        EXPECT_TRUE(ShowsExample(name)) << name;
    auto& reset = Find(window, "Reset");
    EXPECT_FALSE(reset.isEnabled());

    Choose(Find<QComboBox>(window, "Prefix"), "Counter");
    EXPECT_TRUE(ShowsExample("0001-input-modified.png"));
    Enter(Find<QLineEdit>(window, "Next number"), "5");
    EXPECT_TRUE(ShowsExample("0005-input-modified.png"));
    // "1.2.3" is no number, so the box returns to its 4 digits, the same 4 that made the counter 5
    // appear as "0005". Empty text, as the label says, would be accepted.
    Enter(Find<QLineEdit>(window, "Digits of the counter (empty adds none)"), "1.2.3");
    EXPECT_EQ(Find<QLineEdit>(window, "Digits of the counter (empty adds none)").text(), "4");
    // The word goes between the suffix and the number, so "modified-1080" becomes
    // "modified-px-1080".
    Enter(Find<QLineEdit>(window, "Word before the size"), "px");
    EXPECT_TRUE(ShowsExample("0005-input-modified-px-1080.jpg"));
    EXPECT_TRUE(reset.isEnabled());
    Screenshot(window, "rename-dialog");

    Click(reset);
    EXPECT_FALSE(reset.isEnabled());
    // The name has lost both the counter and the "px" entered above, so the reset reaches the
    // whole pattern and not just the last change.
    EXPECT_TRUE(ShowsExample("input-modified-1080.jpg"));
    Choose(Find<QComboBox>(window, "Base name"), "Substring - skip start and/or end");
    Enter(Find<QLineEdit>(window, "Characters to skip at the start"), "-3");
    EXPECT_EQ(Find<QLineEdit>(window, "Characters to skip at the start").text(), "0");
    // Skipping two characters turns "input" into "put", while the suffix is still added in full.
    // The -3 before it was raised to 0.
    Enter(Find<QLineEdit>(window, "Characters to skip at the start"), "2");
    EXPECT_TRUE(ShowsExample("put-modified.png"));
    Click(window, "OK");
    // The result and the profile are read only once the task has ended, when the dialog has taken
    // over what was chosen.
    Await(std::move(shown));
    EXPECT_TRUE(dialog.Result());
    EXPECT_EQ(dialog.GetExportRenameProfile().BaseNameSubstringSkipStart, 2);
}

// The examples follow a text as it is typed, before it is entered, and keep to their lines: the dialog keeps its
// size, and OK and the choice to use the pattern for every export keep their places.
TEST_F(RenameDialog, TheExamplesFollowTypingAndKeepTheButtonsInPlace) {
    ExportRenameProfileDialog dialog(&Workspace);
    Task<> shown = dialog.Show();
    DialogBase& window = Shown();
    QWidget& ok = Find(window, "OK");
    QWidget& makeDefault = Find(window, "Use this for every export from now on");
    // The first layout has to be finished before anything is measured, or the later comparison
    // would report its last steps as movement.
    Settle();
    const QSize size = window.size();
    // Mapping to the window gives the button's corner in the window's coordinates. It thus catches
    // a shift of any container in between and ignores where the window lies on the screen.
    const QPoint okAt = ok.mapTo(&window, QPoint());
    const QPoint makeDefaultAt = makeDefault.mapTo(&window, QPoint());

    QString typed = "harbour";
    Type(Find<QLineEdit>(window, "Suffix text"), typed);
    EXPECT_TRUE(ShowsExample("input-harbour.png"));
    // Six additions of 22 characters to the 7 of "harbour" make a suffix of 139 characters, and an
    // example of 154 with "input-" and "-1080.jpg".
    for (int more = 0; more < 6; ++more)
        typed += "-and-the-boats-at-dawn";
    // Type gets the whole text once more, and the expected name holds "harbour" once, so typing
    // replaces what the box held.
    Type(Find<QLineEdit>(window, "Suffix text"), typed);
    EXPECT_TRUE(ShowsExample("input-" + typed + "-1080.jpg"));
    Settle();
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(ok.mapTo(&window, QPoint()), okAt);
    EXPECT_EQ(makeDefault.mapTo(&window, QPoint()), makeDefaultAt);
    Click(window, "Cancel");
    Await(std::move(shown));
}

// A pattern of bare dots names no file: each example says why in place of the name, those that add a frame or a size
// to it too, since "..-frame-1.png" would be a hidden file.
TEST_F(RenameDialog, AnExampleOfBareDotsSaysWhyItCannotBeGiven) {
    ExportRenameProfileDialog dialog(&Workspace);
    Task<> shown = dialog.Show();
    DialogBase& window = Shown();
    Choose(Find<QComboBox>(window, "Base name"), "New base name");
    // With the suffix left on, the name would be "..-modified" and no longer consist of dots
    // alone.
    Choose(Find<QComboBox>(window, "Suffix"), "None");
    Enter(Find<QLineEdit>(window, "New base name"), "..");
    EXPECT_TRUE(ShowsExample("Cannot be named \"..\". The names \".\" and \"..\" stand for folders."));
    EXPECT_FALSE(ShowsText(window, ".."));
    EXPECT_FALSE(ShowsText(window, "..-frame-1.png")); // The examples above are shown by now.
    // There are four examples, and findChildren searches at any depth, so a count of 4 means that
    // none of them still gives a name.
    EXPECT_EQ(std::ranges::count_if(window.findChildren<QLabel*>(),
                                    [](const QLabel* label) { return label->text().startsWith("Cannot be named"); }),
              4);
    Click(window, "Cancel");
    Await(std::move(shown));
}

TEST_F(RenameDialog, TheSettingsRowStoresTheDefaultPatternAndItsLabel) {
    auto& store = ExportProfilesManager::AppManager();
    auto& row = Window.Add(new DefaultRenamePatternRow(viewModel));
    Click(row, "Change");
    Choose(Find<QComboBox>(Shown(), "Prefix"), "Counter");
    // The row edits the default pattern itself, so the dialog opened from it does not offer to
    // make the pattern the default.
    EXPECT_FALSE(TryFind(Shown(), "Use this for every export from now on"));
    Click(Shown(), "OK");
    ASSERT_TRUE(WaitUntil([&] { return store.DefaultRenameProfile().has_value(); }));
    // The settings hold a description of the pattern and the store holds the pattern. The two are
    // updated separately, so each gets its own wait.
    EXPECT_TRUE(WaitUntil([] {
        return AppSettingsManager::AppManager().Settings().DefaultExportRenameProfile ==
               "Add counter prefix, text suffix";
    }));
    EXPECT_TRUE(WaitUntil([&] { return !store.NeedsSaving(); }));

    // The factory pattern is stored as none.
    Click(row, "Change");
    Click(Find(Shown(), "Reset"));
    Click(Shown(), "OK");
    EXPECT_TRUE(WaitUntil([&] { return !store.DefaultRenameProfile(); }));
    EXPECT_TRUE(
        WaitUntil([] { return AppSettingsManager::AppManager().Settings().DefaultExportRenameProfile.isEmpty(); }));

    // Cancel takes nothing.
    Click(row, "Change");
    Choose(Find<QComboBox>(Shown(), "Suffix"), "Date taken");
    Click(Shown(), "Cancel");
    // Nothing visible marks the end of a cancelled change, so pending work gets time to run before
    // the check that the store is still empty.
    Settle();
    EXPECT_FALSE(store.DefaultRenameProfile());
}

TEST_F(RenameDialog, TheOneOutputOfOneInputIsNamedByTheUser) {
    auto& editor = Window.Add(new ExportRenameComponent(Workspace));
    // Attached before the first setter, so that signals from the setup are counted too.
    QSignalSpy changed(&editor, &ExportRenameComponent::OptionsChanged);
    editor.SetIsSingleInput(true);
    editor.SetCurrentFileProperties(ExportRenameFileProperties{"trip.jpg", ".jpg"}, 0, true);
    EXPECT_EQ(editor.SingleInputOutputFileName(), "trip-modified.jpg");
    // The user gives the whole name here, so the boxes of the pattern are hidden until one input
    // has several outputs.
    EXPECT_FALSE(TryFind<QComboBox>(Window, "Prefix"));
    Enter(Find<QLineEdit>(Window, "Name of the exported file"), "holiday.jpg");
    EXPECT_EQ(editor.SingleInputOutputFileName(), "holiday.jpg");

    // Another output format takes its extension along.
    editor.SetCurrentFileProperties(ExportRenameFileProperties{"trip.jpg", ".png"}, 0);
    EXPECT_EQ(editor.SingleInputOutputFileName(), "holiday.png");
    // Several outputs of the one input make the name a base, which the pattern's words then follow.
    editor.SetIsMultiOutputForInput(true);
    EXPECT_EQ(editor.SingleInputOutputFileName(), "holiday");
    EXPECT_EQ(editor.SingleInputOutputFileNameWithExtension(), "holiday.png");
    EXPECT_TRUE(TryFind<QComboBox>(Window, "Prefix"));
    editor.SetIsMultiOutputForInput(false);
    EXPECT_EQ(editor.SingleInputOutputFileName(), "holiday.png");
    // The suggestion is built from the input's name and the output's extension. Neither the typed
    // "holiday" nor the pattern's suffix enters into it.
    EXPECT_EQ(editor.GetSuggestedOutputFileNameWithExtension(true), "trip.png");
    // Only a lower bound, so a change that announces itself more than once does not fail the test.
    EXPECT_GE(changed.count(), 4);
}

} // namespace
} // namespace Vistaloom
