/*
 * Drives the export sub-panels and their folder options as a user would, by clicks and typed text
 * in a real window over real photos and a video, and checks files, labels, signals and widget
 * positions. A sub-panel test adds its component to the window and loads the defaults through Show
 * before it changes the file selection, the folder or the profile. Results that come later are
 * awaited before they are read, and layout is settled before a rectangle is taken. The layout
 * tests share helpers that compare rectangles before and after a change, so that a click meant for
 * one control cannot land on another. The folder options are also tested alone, in a fixture that
 * leaves the loading of defaults to each test.
 */
#include "CoreComponents/Layout/ScrollArea.h"
#include "ExportPanelComponents/ExportCopyMoveComponent.h"
#include "ExportPanelComponents/ExportDestinationOptionsComponent.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPanelComponents/SubPanelTest.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "ExportPrintCommonComponents/ExportRenameWrapperComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Settings/Model/AppSettings.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Theme/Theme.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>

#include <fstream>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using enum OutputFileSelectionOption;
namespace fs = std::filesystem;

using CopyMove = SubPanelTest<ExportCopyMoveComponent>;

// Two choices decide what shows. One file with no folder gives the "/rename" labels and hides both
// the rename step and the quick button. All files bring the rename step and the short labels, but
// the quick button still waits for a chosen folder. One file with a folder has both.
TEST_F(CopyMove, ButtonsAndTheRenameStepFollowTheFilesAndTheFolderChoice) {
    OpenPhotos(2);
    auto& move = Window.Add(new ExportCopyMoveComponent(ExportCopyMoveKind::Move, Workspace));
    Show(move);
    EXPECT_EQ(move.ExportButton().text(), "Move/rename to");
    EXPECT_EQ(move.QuickExportButton().text(), "Move/rename");
    EXPECT_FALSE(move.QuickExportButton().isVisibleTo(&Window));
    EXPECT_FALSE(move.RenameWrapper().isVisibleTo(&Window));

    move.FileSelection().SetOutputFileSelectionOption(All);
    EXPECT_EQ(move.ExportButton().text(), "Move to");
    EXPECT_EQ(move.QuickExportButton().text(), "Move");
    EXPECT_TRUE(move.RenameWrapper().isVisibleTo(&Window));
    EXPECT_FALSE(move.QuickExportButton().isVisibleTo(&Window));
    // Switching renaming on shows the first file's name at once.
    Click(Window, "Rename the exported files");
    EXPECT_TRUE(ShowsText(Window, "The first file is named img1-modified.jpg"));
    // The second click switches renaming off again, so the rest of the test goes on with the box
    // as it was.
    Click(Window, "Rename the exported files");

    move.FileSelection().SetOutputFileSelectionOption(Current);
    ChooseOutputFolder(move);
    EXPECT_TRUE(move.RenameWrapper().isVisibleTo(&Window));
    EXPECT_TRUE(move.QuickExportButton().isVisibleTo(&Window));
    Screenshot(Window, "export-move");

    // Copy, fresh from its defaults, has no "rename" in its labels, unlike Move in the same state
    // at the top of the test.
    auto& copy = Window.Add(new ExportCopyMoveComponent(ExportCopyMoveKind::Copy, Workspace));
    Show(copy);
    EXPECT_EQ(copy.ExportButton().text(), "Copy to");
    EXPECT_EQ(copy.QuickExportButton().text(), "Copy");
}

// The copy runs first because it leaves the sources in place: the move afterwards still finds
// img1.jpg to take away.
TEST_F(CopyMove, CopyAndMoveRealFilesIntoTheChosenFolder) {
    OpenPhotos(3);
    const std::string original = Read(Folder.Path() / "img2.jpg");
    auto& copy = Window.Add(new ExportCopyMoveComponent(ExportCopyMoveKind::Copy, Workspace));
    Show(copy);
    copy.FileSelection().SetOutputFileSelectionOption(All);
    const fs::path out = ChooseOutputFolder(copy);
    // The spy has to exist before the click, or a completion that comes quickly would go
    // uncounted.
    QSignalSpy completed(&copy, &ExportSubPanelBase::ExportCompleted);
    Click(copy.QuickExportButton());
    // The files are read only after the completion signal, and an ASSERT ends the test here if it
    // never comes, as the checks below would then read an unfinished export.
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }));
    EXPECT_EQ(Read(out / "img2.jpg"), original);
    EXPECT_TRUE(fs::exists(Folder.Path() / "img2.jpg"));
    // Once done, the button has its own label again and takes clicks, ready for the next export.
    EXPECT_EQ(copy.QuickExportButton().text(), "Copy");
    EXPECT_TRUE(copy.QuickExportButton().isEnabled());

    auto& move = Window.Add(new ExportCopyMoveComponent(ExportCopyMoveKind::Move, Workspace));
    Show(move);
    move.FileSelection().SetOutputFileSelectionOption(Current);
    // A folder of its own for the move: the copy of all files has already put an img1.jpg into
    // "out", and the move must not meet a file of the same name.
    const fs::path moved = Folder.Path() / "moved";
    fs::create_directories(moved);
    move.Destination().LoadDestinationOptions(
        ExportDestinationOptions{.ChooseExportFolder = true, .SelectedExportFolder = StorageFolder::FromPath(moved)});
    QSignalSpy moveCompleted(&move, &ExportSubPanelBase::ExportCompleted);
    Click(move.QuickExportButton());
    ASSERT_TRUE(WaitUntil([&] { return moveCompleted.count() == 1; }));
    EXPECT_TRUE(fs::exists(moved / "img1.jpg"));
    // A copy would pass the check above as well; only the missing source shows that the file was
    // moved.
    EXPECT_FALSE(fs::exists(Folder.Path() / "img1.jpg"));
}

TEST_F(CopyMove, ATypedNameOfBareDotsIsRefusedWithWhyAndAnEmptyOneIsTheInputs) {
    OpenPhotos(1);
    auto& copy = Window.Add(new ExportCopyMoveComponent(ExportCopyMoveKind::Copy, Workspace));
    Show(copy);
    const fs::path out = ChooseOutputFolder(copy);
    Click(Window, "Rename the exported files");
    auto& name = Find<QLineEdit>(Window, "Name of the exported file");
    // Both names go through the same steps: the click brings the dialog instead of an export, and
    // the output folder stays empty.
    for (const char* dots : {".", ".."}) {
        SCOPED_TRACE(dots);
        Enter(name, dots);
        Click(copy.QuickExportButton());
        AnswerDialog("The file name is invalid. The names \".\" and \"..\" stand for folders.", "OK");
        // The dialog must be gone before the next pass types and clicks, since an open one would
        // stand in the way.
        ASSERT_TRUE(WaitUntil([&] { return !Workspace.CurrentlyOpenDialog(); }));
        EXPECT_TRUE(fs::is_empty(out));
    }
    Enter(name, "");
    // Made after the refused names, so the count of one belongs to the export with the empty name
    // alone.
    QSignalSpy completed(&copy, &ExportSubPanelBase::ExportCompleted);
    Click(copy.QuickExportButton());
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }));
    // The distance to the end iterator counts the folder's entries: exactly one output, with no
    // leftover from the refused names beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    EXPECT_EQ(Read(out / "img1.jpg"), Read(Folder.Path() / "img1.jpg"));
}

// No photos are opened here, so there is no input. The count is checked without a wait: completion
// has to be reported by the time the click returns, and no folder is asked for.
TEST_F(CopyMove, NothingToCopyCountsAsDone) {
    auto& copy = Window.Add(new ExportCopyMoveComponent(ExportCopyMoveKind::Copy, Workspace));
    Show(copy);
    QSignalSpy completed(&copy, &ExportSubPanelBase::ExportCompleted);
    Click(copy.ExportButton());
    EXPECT_EQ(completed.count(), 1);
}

// Both panels are shown before any choice is made, so what Move holds at the end can only have
// come through the common options, not from its defaults.
TEST_F(CopyMove, TheSharedChoicesGoFromOneSubPanelToTheNext) {
    OpenPhotos(2);
    auto& copy = Window.Add(new ExportCopyMoveComponent(ExportCopyMoveKind::Copy, Workspace));
    auto& move = Window.Add(new ExportCopyMoveComponent(ExportCopyMoveKind::Move, Workspace));
    Show(copy);
    Show(move);
    copy.FileSelection().SetOutputFileSelectionOption(All);
    const fs::path out = ChooseOutputFolder(copy);
    ExportRenameProfile pattern;
    pattern.PrefixText = "holiday";
    copy.RenameWrapper().LoadExportRenameProfile(pattern, false);

    // The options are gathered from Copy in one object and loaded into Move: the file selection,
    // the rename profile and the destination travel together.
    move.LoadExportSubPanelCommonOptions(*copy.GetExportSubPanelCommonOptions());
    EXPECT_EQ(move.GetOutputFileSelectionOption(), All);
    EXPECT_EQ(move.RenameWrapper().GetRenameProfile().PrefixText, "holiday");
    EXPECT_TRUE(move.Destination().ChooseExportFolder());
    // Ends the test if no folder came across, because the next line dereferences it.
    ASSERT_TRUE(move.Destination().SelectedExportFolder());
    EXPECT_EQ(move.Destination().SelectedExportFolder()->Path(), out);
}

// Window coordinates let widgets with different parents be compared, and show a shift that comes
// from scrolling too. The size is part of the rectangle, so a widget that grows in place also
// counts as changed.
QRect InWindow(const QWidget& widget) {
    return {widget.mapTo(widget.window(), QPoint()), widget.size()};
}

/// The sub-panel in a scroll area, as the panel holds it, scrolled to `widget`.
QWidget& ScrolledTo(QWidget& widget) {
    // The layout must be final before scrolling, or the area would scroll to where the widget used
    // to be.
    Settle();
    // Climbs through the whole chain of parents instead of stopping at the first area, so a widget
    // inside nested areas is brought into view in each of them.
    for (QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            area->ensureWidgetVisible(&widget);
    // Positions are read right after this returns, so the scrolling has to take effect first.
    Settle();
    return widget;
}

/// A click moves nothing under the pointer: what the folder choice shows comes below it, and the button that asks
/// where keeps its place as the one for the chosen folder comes after it.
void ExpectTheFolderChoiceMovesNothing(ExportSubPanelBase& subPanel, const QWidget& exportTo, const QWidget& quick,
                                       const std::function<void()>& chooseOutputFolder) {
    // Scrolling comes before the first rectangle: a scroll between two measurements would look
    // like a move of the widget.
    auto& folderChoice = ScrolledTo(Find<QCheckBox>(subPanel, "Export into a folder"));
    const QRect choice = InWindow(folderChoice);
    Click(folderChoice);
    ASSERT_TRUE(subPanel.RenameWrapper().isVisibleTo(&subPanel));
    EXPECT_EQ(InWindow(folderChoice), choice);
    // QRect's bottom is the last row of pixels inside it, so a strictly greater top means that the
    // two do not overlap.
    EXPECT_GT(InWindow(subPanel.RenameWrapper()).top(), choice.bottom());

    // Measured only now, since the click above brings the rename step, which may push the buttons
    // down. From here on, only the arrival of the chosen folder is under test.
    const QRect asks = InWindow(exportTo);
    chooseOutputFolder();
    Settle();
    ASSERT_TRUE(quick.isVisibleTo(&subPanel));
    EXPECT_EQ(InWindow(exportTo), asks);
    const QRect into = InWindow(quick);
    // The buttons may share a row or wrap, so the quick one may stand to the right of the other or
    // on a lower row. Anywhere else it would have taken the other's place.
    EXPECT_TRUE(into.left() > asks.right() || into.top() > asks.bottom()) << "after the one that asks where";
}

TEST_F(CopyMove, TheFolderChoiceAndTheButtonsStayUnderThePointer) {
    OpenPhotos(1);
    // The panel goes into the scroll area and the area into the window, so the panel itself is not
    // passed to Window.Add as in the tests above.
    auto& copy = *new ExportCopyMoveComponent(ExportCopyMoveKind::Copy, Workspace);
    Window.Add(new ScrollArea(&copy));
    Show(copy);
    ExpectTheFolderChoiceMovesNothing(copy, copy.ExportButton(), copy.QuickExportButton(),
                                      [&] { ChooseOutputFolder(copy); });
}

using ModifyLayout = SubPanelTest<ExportModifyComponent>;

// Also the rows that the files bring, such as the rotation of a turned picture, which a click on "All files" may show:
// they come below the resize, and never push it down under the next click.
TEST_F(ModifyLayout, TheFolderChoiceTheButtonsAndTheResizeStayUnderThePointer) {
    OpenPhotos(2);
    auto& modify = *new ExportModifyComponent(Workspace);
    Window.Add(new ScrollArea(&modify));
    Show(modify);
    // The preview, as it first comes, moves what lies below it: the clicks are aimed once it has come.
    ASSERT_TRUE(WaitUntil([&] { return modify.AreInitialDefaultsLoaded() && !modify.Preview().IsUpdating(); }));
    Settle();
    using enum ExportModifySavingType;
    ExpectTheFolderChoiceMovesNothing(modify, modify.Button(Normal), modify.Button(QuickExport),
                                      [&] { ChooseOutputFolder(modify); });

    auto& resize = ScrolledTo(Find<QCheckBox>(modify, "Resize the outputs"));
    // Taken after the scroll and before the rotation, with no scrolling in between, so that a
    // difference can only come from the new row.
    const QRect before = InWindow(resize);
    // Turns the picture in the workspace's layout, outside the panel. UpdateControls then makes
    // the panel take it into account.
    Workspace.Layout().Edit()->SetRotation({.Rotation = 90}, false);
    modify.UpdateControls();
    const char* rotation = "Include the current rotation and flip";
    // The row does not exist until the panel has seen the rotation, hence TryFind, which may give
    // null, and a wait.
    ASSERT_TRUE(WaitUntil([&] { return TryFind<QCheckBox>(modify, rotation) != nullptr; }));
    EXPECT_EQ(InWindow(resize), before);
    EXPECT_GT(InWindow(Find<QCheckBox>(modify, rotation)).top(), before.bottom());
}

/// The saving buttons that show, each with its place in the row of buttons.
std::vector<std::pair<QPushButton*, QRect>> ShownButtons(const ExportModifyComponent& modify) {
    std::vector<std::pair<QPushButton*, QRect>> shown;
    // Goes through the enum by number, which relies on its values running from 0 to the count
    // without gaps. The result is therefore in enum order, and each rectangle is relative to the
    // button's parent, the row.
    for (int i = 0; i < ExportModifySavingTypeCount; ++i)
        if (QPushButton& button = modify.Button(static_cast<ExportModifySavingType>(i)); button.isVisibleTo(&modify))
            shown.emplace_back(&button, button.geometry());
    return shown;
}

// One file offers the clipboard, overwriting and export beside it; all files and a chosen folder the export into that
// folder. Where a button was, a click after the change of choice finds the same button or none.
TEST_F(ModifyLayout, EachPlaceOfTheSavingButtonsKeepsOneMeaningAsTheChoicesChange) {
    OpenPhotos(2);
    auto& modify = *new ExportModifyComponent(Workspace);
    auto& area = Window.Add(new ScrollArea(&modify));
    Show(modify);
    ASSERT_TRUE(WaitUntil([&] { return modify.AreInitialDefaultsLoaded() && !modify.Preview().IsUpdating(); }));
    // Alongside shows for one output in another format than its input's.
    auto png = std::make_shared<ExportProfile>();
    // The inputs are JPEG files, so PNG makes the formats differ.
    png->ExportFormat = CustomExportImageFormat::Png;
    modify.LoadExportProfile(png, ExportProfileSource::FromFile);
    using enum ExportModifySavingType;
    ASSERT_TRUE(WaitUntil([&] { return modify.Button(ExportAlongside).isVisibleTo(&modify); }));
    // Emptied first, so that an image found there later can only come from a click in this test.
    QGuiApplication::clipboard()->clear();
    const auto oneFile = [&] {
        Click(Find<QRadioButton>(modify, "Current file"));
        modify.Destination().SetChooseExportFolder(false);
    };
    const auto allFilesIntoAFolder = [&] {
        Click(Find<QRadioButton>(modify, "All files"));
        ChooseOutputFolder(modify);
    };
    // Both directions are tried, as buttons can take a place both when others vanish and when they
    // return.
    const std::pair<std::function<void()>, std::function<void()>> changes[] = {{oneFile, allFilesIntoAFolder},
                                                                               {allFilesIntoAFolder, oneFile}};
    // Different widths wrap the buttons differently, so a place that is harmless in one panel may
    // be taken in another.
    for (const int width : {300, 380, 520}) {
        area.setFixedWidth(width);
        for (const auto& [from, to] : changes) {
            from();
            Settle();
            // Keeps the buttons with their old rectangles; after the change only the rectangles
            // are still of use, as places to probe.
            const auto before = ShownButtons(modify);
            to();
            Settle();
            for (const auto& [button, place] : before) {
                QWidget* row = button->parentWidget();
                // Gives the widget that now lies at the old centre: null outside the row, the row
                // itself never, and a button if one has moved there.
                QWidget* there = row->childAt(place.center());
                EXPECT_TRUE(there == nullptr || there == button)
                    << width << " px: " << NameOf(*button).toStdString() << " gave its place to "
                    << (there ? NameOf(*there).toStdString() : "");
                // Below the row, once it has become shorter, lies the next of the panel or nothing.
                if (there == button || !row->rect().contains(place.center()))
                    continue;
                // ensureVisible expects a point of the scrolled widget, while the place is
                // relative to the row, so it is mapped first.
                const QPoint inPanel = row->mapTo(area.widget(), place.center());
                area.ensureVisible(inPanel.x(), inPanel.y());
                Settle();
                // Clicks the empty spot through the row, as a user would whose button has just
                // gone. Nothing may begin to save.
                Click(*row, place.center());
                EXPECT_FALSE(modify.IsSaving()) << width << " px: where " << NameOf(*button).toStdString() << " was";
            }
            // Copying to the clipboard might not count as saving, so it is checked separately by
            // the absence of an image.
            const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
            EXPECT_TRUE(!copied || !copied->hasImage()) << width << " px";
        }
    }
}

// The buttons that need more than a row share the rows out: however wide the panel, Alongside, the last of them, never
// wraps alone onto a row of its own, beside a photo or a video, whose Overwrite never comes.
TEST_F(ModifyLayout, NoSavingButtonIsLeftAloneOnTheLastRow) {
    Folder.Write("photo.jpg", MakeJpeg());
    MakeVideo(Folder.Path() / "clip.mp4", {.Seconds = 1});
    OpenFolder();
    auto& modify = *new ExportModifyComponent(Workspace);
    auto& area = Window.Add(new ScrollArea(&modify));
    auto png = std::make_shared<ExportProfile>();
    png->ExportFormat = CustomExportImageFormat::Png;
    using enum ExportModifySavingType;
    for (const QString name : {"photo.jpg", "clip.mp4"}) {
        SCOPED_TRACE(name.toStdString());
        // The fixture's own Show, which takes a sub-panel, hides the workspace's Show for a file
        // name, so that one has to be named with its class.
        TestWorkspace::Show(name);
        Show(modify);
        ASSERT_TRUE(WaitUntil([&] { return modify.AreInitialDefaultsLoaded() && !modify.Preview().IsUpdating(); }));
        modify.LoadExportProfile(png, ExportProfileSource::FromFile);
        // The folder check has to be over before buttons are counted, so that its outcome cannot
        // change the row halfway through the widths.
        Await(modify.WhenFolderAccessChecked());
        ASSERT_TRUE(WaitUntil([&] { return modify.Button(ExportAlongside).isVisibleTo(&modify); }));
        // Small steps from 300 to 720 pixels catch the narrow ranges of width in which a single
        // button would wrap.
        for (int width = 300; width <= 720; width += 10) {
            area.setFixedWidth(width);
            Settle();
            const QPushButton& alongside = modify.Button(ExportAlongside);
            const auto shown = ShownButtons(modify);
            const auto count = [&](const auto& test) { return static_cast<int>(std::ranges::count_if(shown, test)); };
            // Alongside counts itself, so 1 means that it is alone on its row.
            const int onItsRow = count([&](const auto& button) { return button.second.top() == alongside.y(); });
            // Each on a row of its own, as in the narrowest panel, is the one way for it to be alone.
            const int rows =
                count([&](const auto& button) { return button.second.left() == shown.front().second.left(); });
            // With four buttons, 2 + 2 passes as Alongside has a neighbour, and 1 + 1 + 1 + 1
            // passes as all four share the left edge. 3 + 1 fails: Alongside is alone, and only
            // two buttons start at the left edge.
            EXPECT_TRUE(onItsRow > 1 || rows == static_cast<int>(shown.size())) << width << " px";
        }
    }
}

// A preview that cannot be made says why in the picture's place: the saving buttons below stay under the pointer as
// the failure comes and goes, and its text, however long, is read whole.
TEST_F(ModifyLayout, APreviewsFailureTakesThePicturesPlaceAndMovesNoButton) {
    OpenPhotos(1);
    auto& modify = *new ExportModifyComponent(Workspace);
    auto& area = Window.Add(new ScrollArea(&modify));
    Show(modify);
    ExportPreviewComponent& preview = modify.Preview();
    // The good bytes are kept in memory, because one of the failures overwrites the file on disk.
    const std::string photo = Read(Folder.Path() / "img1.jpg");
    QPushButton& save = modify.Button(ExportModifySavingType::Normal);
    // From the preview's top: the options above it change with a profile.
    const auto place = [&] {
        Settle();
        // Both points are mapped into the panel before they are subtracted, so neither scrolling
        // nor a change above the preview affects the result.
        return QRect(save.mapTo(&modify, QPoint()) - preview.mapTo(&modify, QPoint()), save.size());
    };
    // Looks the label up afresh on each call and returns null while no failure shows, so it serves
    // both as the condition to wait for and as the way to the text.
    const auto failureText = [&]() -> QLabel* {
        for (QLabel* label : preview.findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith("No preview: "))
                return label;
        return nullptr;
    };
    // Waits for an image as well as for the end of the update, since an update that failed also
    // ends.
    const auto showsPicture = [&] {
        preview.UpdatePreview(true);
        return WaitUntil([&] { return !preview.IsUpdating() && preview.HasPreviewImage(); });
    };
    ExportProfile keepsCommon;
    keepsCommon.ModifyMetadataOnly = true;
    keepsCommon.PreserveMetadata = CustomPreserveMetadataOption::Common;
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"a damaged file", [&] { Folder.Write("img1.jpg", "not a picture"); }},
        {"options that make no output",
         [&] {
             modify.LoadExportProfile(std::make_shared<ExportProfile>(keepsCommon), ExportProfileSource::FromFile);
         }},
    };
    for (const int width : {300, 520})
        for (const auto& [failure, cause] : failures) {
            area.setFixedWidth(width);
            // Each pass starts from the good photo and a default profile, so that one failure
            // cannot carry over into the next.
            Folder.Write("img1.jpg", photo);
            modify.LoadExportProfile(std::make_shared<ExportProfile>(), ExportProfileSource::FromFile);
            ASSERT_TRUE(showsPicture()) << failure;
            const QRect before = place();
            cause();
            preview.UpdatePreview(true);
            ASSERT_TRUE(WaitUntil([&] { return !preview.IsUpdating() && failureText(); })) << failure;
            EXPECT_EQ(place(), before) << width << " px, " << failure;
            const QLabel& text = *failureText();
            // heightForWidth is the height that the wrapped text needs at its present width; a
            // lower label would cut off lines.
            EXPECT_GE(text.height(), text.heightForWidth(text.width())) << width << " px, " << failure << ": cut";
            EXPECT_LE(InWindow(text).bottom(), InWindow(save).top()) << width << " px, " << failure;
            // Undoes both causes, whichever was used, and then checks that the return of the
            // picture moves the button no more than its loss did.
            Folder.Write("img1.jpg", photo);
            modify.LoadExportProfile(std::make_shared<ExportProfile>(), ExportProfileSource::FromFile);
            ASSERT_TRUE(showsPicture()) << failure;
            EXPECT_EQ(place(), before) << width << " px, back from " << failure;
        }
}

// Holds the folder options alone, without a sub-panel around them. Defaults are not loaded here,
// so a test can change the app settings first and must then await the loading itself.
class Destination : public testing::Test, public TestWorkspace {
protected:
    Destination() {
        destination.SetWorkspace(&Workspace);
        destination.SetIsVisible(true);
    }
    // Initialized after the base classes, whose window it needs, and before the constructor's
    // body, which already uses it.
    ExportDestinationOptionsComponent& destination = Window.Add(new ExportDestinationOptionsComponent);
};

TEST_F(CopyMove, AResetOfEitherSubPanelGoesBackToTheDefaultFolder) {
    const fs::path defaultFolder = Folder.Path() / "default";
    fs::create_directories(defaultFolder);
    // Set before the sub-panels are made, so that the default folder is in place when they load
    // their defaults.
    ChangeAppSettings([&](AppSettings& s) { s.DefaultExportFolder.Choose(StorageFolder::FromPath(defaultFolder)); });
    OpenPhotos(1);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    auto& copy = Window.Add(new ExportCopyMoveComponent(ExportCopyMoveKind::Copy, Workspace));
    const std::pair<ExportSubPanelBase*, std::function<void()>> cases[] = {
        {&modify, [&] { modify.Reset(true, true); }},
        {&copy, [&] { copy.Reset(true); }},
    };
    for (const auto& [subPanel, reset] : cases) {
        ExportDestinationOptionsComponent& destination = subPanel->Destination();
        Await(subPanel->EnsureInitialDefaultsAreLoaded());
        Await(destination.EnsureInitialDefaultsAreLoaded());
        subPanel->SetIsVisible(true);
        // Another folder for this export, and no folder for the one output.
        destination.LoadDestinationOptions(
            ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(Folder.Path())});
        // Makes sure that the starting state differs from the default; otherwise the checks after
        // the reset would pass even if it did nothing.
        ASSERT_FALSE(destination.ChooseExportFolder());

        reset();
        // The default folder is loaded apart from the reset itself, so it has to be awaited before
        // the folder is read.
        Await(destination.WhenDefaultFolderLoaded());
        EXPECT_TRUE(destination.ChooseExportFolder());
        ASSERT_TRUE(destination.SelectedExportFolder());
        EXPECT_EQ(destination.SelectedExportFolder()->Path(), defaultFolder);
        // Hidden again, so that the two sub-panels in this window are shown one at a time.
        subPanel->SetIsVisible(false);
    }
    // Into a folder, the one output is named by the rename step.
    EXPECT_TRUE(modify.RenameWrapper().IsRenameOn());
}

TEST_F(Destination, TheDefaultFolderIsTheFirstChoiceAndAUserChoiceWins) {
    const fs::path defaultFolder = Folder.Path() / "default";
    fs::create_directories(defaultFolder);
    ChangeAppSettings([&](AppSettings& s) { s.DefaultExportFolder.Choose(StorageFolder::FromPath(defaultFolder)); });
    Await(destination.EnsureInitialDefaultsAreLoaded());
    Await(destination.WhenDefaultFolderLoaded());
    ASSERT_TRUE(destination.SelectedExportFolder());
    EXPECT_EQ(destination.SelectedExportFolder()->Path(), defaultFolder);
    // A default folder means exporting into a folder.
    EXPECT_TRUE(destination.ChooseExportFolder());
    EXPECT_TRUE(ShowsText(Window, QString::fromStdString(defaultFolder.string())));

    const fs::path picked = Folder.Path() / "picked";
    destination.SetSelectedExportFolder(StorageFolder::FromPath(picked), false);
    // Hiding and showing again gives the component an occasion to load the default folder once
    // more, which must not replace the picked one.
    destination.SetIsVisible(false);
    destination.SetIsVisible(true);
    Await(destination.WhenDefaultFolderLoaded());
    EXPECT_EQ(destination.SelectedExportFolder()->Path(), picked);

    // Several outputs leave nothing to choose between, so the box goes away.
    destination.SetHasMultipleOutputs(true);
    EXPECT_FALSE(TryFind<QCheckBox>(Window, "Export into a folder"));
    destination.SetOpenAfterExport(true);
    destination.SetCanOpenAfterExport(false);
    // With true, the options are those in effect, and opening is off while it is not possible.
    // With false, they keep the user's choice, which is thus not lost.
    EXPECT_FALSE(destination.GetDestinationOptions(true)->OpenAfterExport);
    EXPECT_TRUE(destination.GetDestinationOptions(false)->OpenAfterExport);
}

// The chosen folder's line holds its Clear at its end: no blank line for Clear stands above the settings while no
// folder is chosen, and the settings stay where they are as one is.
TEST_F(Destination, TheFolderLineHoldsItsClearAndTheSettingsFollowIt) {
    Await(destination.EnsureInitialDefaultsAreLoaded());
    destination.SetChooseExportFolder(true);
    Settle();
    const QLabel& none = Find<QLabel>(destination, "None yet: the first export asks for one");
    const QAbstractButton& settings = Find(destination, "Folder settings");
    const auto inDestination = [&](const QWidget& widget) {
        return QRect(widget.mapTo(&destination, QPoint()), widget.size());
    };
    const QRect place = inDestination(settings);
    // The bottom is the last row inside the label, hence the 1: a label ending at 49 and settings
    // starting at 56 leave a gap of 6. More than the usual spacing would mean a blank line between
    // them.
    EXPECT_LE(place.top() - inDestination(none).bottom() - 1, Theme::Spacing);

    const fs::path chosen = Folder.Path() / "chosen";
    fs::create_directories(chosen);
    destination.SetSelectedExportFolder(StorageFolder::FromPath(chosen), false);
    Settle();
    const QRect clear = inDestination(Find(destination, "Clear"));
    const QRect folder = inDestination(Find<QLabel>(destination, QString::fromStdString(chosen.string())));
    // The label and the button may differ in height, so the test is whether the label's middle
    // falls within the button's span, not whether their tops are equal.
    EXPECT_TRUE(clear.top() <= folder.center().y() && folder.center().y() <= clear.bottom()) << "on the folder's line";
    EXPECT_GT(clear.left(), folder.left());
    EXPECT_EQ(inDestination(settings), place);
}

TEST_F(Destination, RememberingTheFolderMakesTheUsedOneTheDefault) {
    Await(destination.EnsureInitialDefaultsAreLoaded());
    EXPECT_FALSE(destination.ChooseExportFolder());
    Click(Window, "Folder settings");
    Click(Window, "Remember the last folder as the default");
    // A reference, not a copy, so the checks and the wait below see the settings as they change.
    const AppSettings& saved = Workspace.SettingsManager().SavedAppSettings();
    EXPECT_TRUE(saved.RememberExportFolder);
    // Remembering a folder also turns on exporting into one by default, and the box for that
    // choice is disabled while remembering is on.
    EXPECT_TRUE(saved.ChooseExportFolderByDefault);
    EXPECT_FALSE(Find<QCheckBox>(Window, "Export into a folder at first").isEnabled());

    const fs::path used = Folder.Path() / "used";
    fs::create_directories(used);
    destination.SetSelectedExportFolder(StorageFolder::FromPath(used), true);
    // The remembered folder reaches the saved settings only later, so the test waits for it before
    // reading its path.
    ASSERT_TRUE(WaitUntil([&] { return saved.DefaultExportFolder.Item != nullptr; }));
    EXPECT_EQ(saved.DefaultExportFolder.Item->Path(), used);
}

} // namespace
} // namespace Vistaloom
