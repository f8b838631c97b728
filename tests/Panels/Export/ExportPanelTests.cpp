#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreDialogs/DialogBase.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportPanelComponents/ExportCopyMoveComponent.h"
#include "ExportPanelComponents/ExportDestinationOptionsComponent.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "ExportPrintCommonComponents/ExportRenameWrapperComponent.h"
#include "ExportPrintCommonComponents/OutputFileNameLine.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Panels/Export/ExportPanel.h"
#include "Settings/Model/AppSettings.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using Type = ExportPanel::ExportSubPanelType;
using enum OutputFileSelectionOption;

class ExportPanelTest : public testing::Test {
protected:
    void Open() {
        panel.setGeometry(0, 0, 420, 900);
        panel.Open();
        Await(panel.WhenSubPanelShown());
    }

    /// One photo, and the Copy sub-panel shown with `out` (which may not exist) as its folder.
    std::filesystem::path CopyOnePhotoIntoAFolder() {
        app.OpenPhotos(1);
        Open();
        Click(panel, "Copy");
        Await(panel.WhenSubPanelShown());
        const std::filesystem::path out = app.Folder.Path() / "out";
        panel.Copy().Destination().LoadDestinationOptions(
            ExportDestinationOptions{.ChooseExportFolder = true, .SelectedExportFolder = StorageFolder::FromPath(out)});
        return out;
    }

    TestWorkspace app;
    FeatureRegistry features;
    ExportPanel panel{{app.Workspace, features}};
};

TEST_F(ExportPanelTest, TheSwitchShowsOneSubPanelAndTheSharedChoicesFollow) {
    app.OpenPhotos(2);
    Open();
    EXPECT_EQ(panel.accessibleName(), "Export - modify");
    EXPECT_TRUE(panel.Modify().IsVisible());
    EXPECT_TRUE(ShowsText(panel, "Profiles"));
    Screenshot(panel, "export-panel-modify");

    panel.Modify().FileSelection().SetOutputFileSelectionOption(All);
    Click(panel, "Copy");
    Await(panel.WhenSubPanelShown());
    EXPECT_EQ(panel.accessibleName(), "Export - copy");
    EXPECT_EQ(panel.SelectedSubPanelType(), Type::Copy);
    EXPECT_FALSE(panel.Modify().IsVisible());
    EXPECT_TRUE(panel.Copy().IsVisible());
    EXPECT_EQ(panel.Copy().GetOutputFileSelectionOption(), All);
    EXPECT_FALSE(ShowsText(panel, "Profiles"));

    Click(panel, "Move");
    Await(panel.WhenSubPanelShown());
    EXPECT_EQ(panel.accessibleName(), "Export - move/rename");
    EXPECT_EQ(panel.Move().GetOutputFileSelectionOption(), All);
    Screenshot(panel, "export-panel-move");

    // Closed and opened again, it shows the sub-panel it showed.
    panel.Close();
    EXPECT_FALSE(panel.Move().IsVisible());
    Open();
    EXPECT_EQ(panel.SelectedSubPanelType(), Type::Move);
    EXPECT_TRUE(panel.Move().IsVisible());
}

TEST_F(ExportPanelTest, AFinishedExportClosesThePanelUnlessItIsPinned) {
    Open();
    Click(panel, "Copy");
    Await(panel.WhenSubPanelShown());
    panel.SetIsPinned(true, true);
    // Nothing to copy counts as a finished export.
    Click(panel.Copy().ExportButton());
    EXPECT_TRUE(panel.IsOpen());
    panel.SetIsPinned(false, true);
    Click(panel.Copy().ExportButton());
    EXPECT_FALSE(panel.IsOpen());
}

// A copy into a folder that has gone fails and says so; closing that message leaves the panel as it was, and the
// same click, once the folder is there, copies and closes it.
TEST_F(ExportPanelTest, AFailedExportLeavesThePanelWithItsChoicesForAnotherTry) {
    const std::filesystem::path out = CopyOnePhotoIntoAFolder();

    Click(panel.Copy().QuickExportButton());
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace.CurrentlyOpenDialog() != nullptr; }));
    const QList<QLabel*> texts = app.Workspace.CurrentlyOpenDialog()->findChildren<QLabel*>();
    EXPECT_TRUE(std::ranges::any_of(
        texts, [](const QLabel* text) { return text->text().startsWith("Failed to create the output file"); }));
    Click(*app.Workspace.CurrentlyOpenDialog(), "OK");
    ASSERT_TRUE(WaitUntil([&] { return !app.Workspace.CurrentlyOpenDialog() && !panel.Copy().IsSaving(); }));
    RunQueuedWork();
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.SelectedSubPanelType(), Type::Copy);
    ASSERT_TRUE(panel.Copy().Destination().SelectedExportFolder());
    EXPECT_EQ(panel.Copy().Destination().SelectedExportFolder()->Path(), out);

    std::filesystem::create_directories(out);
    Click(panel.Copy().QuickExportButton());
    EXPECT_TRUE(WaitUntil([&] { return !panel.IsOpen(); }));
    EXPECT_TRUE(std::filesystem::exists(out / "img1.jpg"));
}

// The name typed for one file, and renaming with it, go from Copy to Move; a name that becomes another one ("a/b"
// names the file b.jpg) says so under the box as it is typed, as Modify's preview does.
TEST_F(ExportPanelTest, ANameTypedForOneFileFollowsTheSwitchAndSaysWhatTheFileBecomes) {
    const std::filesystem::path out = CopyOnePhotoIntoAFolder();
    std::filesystem::create_directories(out);
    Click(panel, "Rename the exported files");
    Enter(Find<QLineEdit>(panel, "Name of the exported file"), "hello.jpg");
    EXPECT_TRUE(ShowsText(panel, "The file is named hello.jpg"));

    Click(panel, "Move");
    Await(panel.WhenSubPanelShown());
    EXPECT_TRUE(panel.Move().RenameWrapper().IsRenameOn());
    EXPECT_EQ(Find<QLineEdit>(panel, "Name of the exported file").text(), "hello.jpg");
    EXPECT_TRUE(ShowsText(panel, "The file is named hello.jpg"));

    // The line follows each key, before the name is entered, and an Escape takes it back.
    auto& box = Find<QLineEdit>(panel, "Name of the exported file");
    Testing::Type(box, "sea");
    EXPECT_TRUE(ShowsText(panel, "The file is named sea.jpg"));
    PressKey(box, Qt::Key_Escape);
    EXPECT_TRUE(ShowsText(panel, "The file is named hello.jpg"));
    Testing::Type(box, "a/b");
    EXPECT_TRUE(ShowsText(panel, "The file is named b.jpg"));
    PressKey(box, Qt::Key_Return);
    Click(panel.Move().QuickExportButton());
    EXPECT_TRUE(WaitUntil([&] { return !panel.IsOpen(); }));
    EXPECT_TRUE(std::filesystem::exists(out / "b.jpg"));
}

// A name made for the modified output has that output's extension; carried to Copy or Move, which keep the file's
// type, it takes the input's, so that the name offered there can be given.
TEST_F(ExportPanelTest, ANameCarriedToCopyTakesTheExtensionOfWhatCopyWrites) {
    app.OpenPhotos(1);
    Open();
    Choose(Find<QComboBox>(panel, "Format"), "PNG");
    panel.Modify().Destination().LoadDestinationOptions(ExportDestinationOptions{
        .ChooseExportFolder = true, .SelectedExportFolder = StorageFolder::FromPath(app.Folder.Path())});
    panel.Modify().RenameWrapper().SetIsRenameOn(true);
    Settle();
    auto& modified = Find<QLineEdit>(panel, "Name of the exported file");
    Enter(modified, "sea.png");
    EXPECT_EQ(modified.text(), "sea.png");

    for (const char* kind : {"Copy", "Move"}) {
        SCOPED_TRACE(kind);
        Click(panel, kind);
        Await(panel.WhenSubPanelShown());
        EXPECT_EQ(Find<QLineEdit>(panel, "Name of the exported file").text(), "sea.jpg");
        EXPECT_TRUE(ShowsText(panel, "The file is named sea.jpg"));
        EXPECT_FALSE(ShowsText(panel, "That file name extension is not valid for this file type."));
    }
}

// Names that cannot be given say why as they are typed, in the name's place, and say nothing once a name can be
// given: the saving buttons stay where the pointer aims at them all the while, in Modify and Copy, narrow and wide,
// and the name's line is one line high whichever it shows, with no room kept empty below it.
TEST_F(ExportPanelTest, TheSavingButtonsStayPutAsRefusalsOfTypedNamesComeAndGo) {
    app.OpenPhotos(2);
    Open();
    const auto& out = app.Folder.Path();
    ExportRenameProfile pattern;
    pattern.BaseNameOption = ExportRenameBaseNameOption::NewBaseName;
    pattern.AddSuffix = ExportRenameAffixOption::None;
    const struct {
        const char* Typed;
        bool IsRefused;
    } names[] = {{"photo", false}, {"..", true}, {"holiday", false}, {".", true}, {"x", false}, {"..", true}};
    for (const Type type : {Type::Modify, Type::Copy}) {
        Click(panel, type == Type::Modify ? "Modify" : "Copy");
        Await(panel.WhenSubPanelShown());
        ExportSubPanelBase& sub =
            type == Type::Modify ? static_cast<ExportSubPanelBase&>(panel.Modify()) : panel.Copy();
        sub.FileSelection().SetOutputFileSelectionOption(All);
        sub.Destination().LoadDestinationOptions(
            ExportDestinationOptions{.ChooseExportFolder = true, .SelectedExportFolder = StorageFolder::FromPath(out)});
        sub.RenameWrapper().SetIsRenameOn(true);
        sub.RenameWrapper().LoadExportRenameProfile(pattern, false);
        for (const int width : {320, 720}) {
            panel.setGeometry(0, 0, width, 2400);
            // In the sub-panel, which the panel scrolls: a click on the name box may scroll it into sight.
            const auto buttonPlaces = [&] {
                Settle();
                QStringList places;
                for (const QPushButton* button : sub.findChildren<QPushButton*>())
                    if (button->isVisible() && button->objectName().endsWith("Button"))
                        places << QString("%1 at %2, %3")
                                      .arg(button->objectName())
                                      .arg(button->mapTo(&sub, QPoint()).x())
                                      .arg(button->mapTo(&sub, QPoint()).y());
                return places;
            };
            std::optional<QStringList> first;
            for (const auto& [typed, isRefused] : names) {
                SCOPED_TRACE(QString("%1 at %2 px: %3").arg(int(type)).arg(width).arg(typed).toStdString());
                Enter(Find<QLineEdit>(panel, "New base name"), typed);
                const QString name = isRefused ? QString(typed) : QString(typed) + ".jpg";
                // Modify's preview, made afresh, is of one height whatever it shows.
                ASSERT_TRUE(WaitUntil([&] {
                    return sub.RenameWrapper().PreviewFileName() == name &&
                           (type == Type::Copy || !panel.Modify().Preview().IsUpdating());
                })) << sub.RenameWrapper().PreviewFileName().toStdString();
                const QStringList places = buttonPlaces();
                ASSERT_FALSE(places.isEmpty());
                for (const OutputFileNameLine* line : sub.findChildren<OutputFileNameLine*>()) {
                    Label one("x");
                    one.setFont(line->font());
                    if (line->isVisible())
                        EXPECT_EQ(line->height(), one.sizeHint().height());
                }
                if (!first)
                    first = places;
                EXPECT_EQ(places, *first);
            }
            Screenshot(panel, QString("export-refusal-%1-%2").arg(int(type)).arg(width));
        }
    }
}

TEST_F(ExportPanelTest, HandedOverOptionsTurnToModify) {
    app.OpenPhotos(2);
    Open();
    Click(panel, "Copy");
    Await(panel.WhenSubPanelShown());
    panel.SetOptions(ExportPanelChosenOptions{});
    EXPECT_EQ(panel.SelectedSubPanelType(), Type::Copy);
    panel.SetOptions(std::any(42));
    EXPECT_EQ(panel.SelectedSubPanelType(), Type::Copy);

    panel.SetOptions(ExportPanelChosenOptions{.ModifyOptions = ExportModifyChosenOptions{.FileSelectionOption = All}});
    Await(panel.WhenSubPanelShown());
    ASSERT_TRUE(WaitUntil([&] { return panel.Modify().GetOutputFileSelectionOption() == All; }));
    EXPECT_EQ(panel.SelectedSubPanelType(), Type::Modify);
    EXPECT_TRUE(panel.Modify().IsVisible());
}

TEST_F(ExportPanelTest, OptionsHandedToAClosedPanelWinOverTheSubPanelItShowedLast) {
    // As the window opens a panel with options: first the options, then the opening.
    app.OpenPhotos(2);
    Open();
    Click(panel, "Copy");
    Await(panel.WhenSubPanelShown());
    panel.Close();
    panel.SetOptions(ExportPanelChosenOptions{.ModifyOptions = ExportModifyChosenOptions{.FileSelectionOption = All}});
    Open();
    RunQueuedWork();
    EXPECT_EQ(panel.SelectedSubPanelType(), Type::Modify);
    EXPECT_EQ(panel.accessibleName(), "Export - modify");
    EXPECT_TRUE(panel.Modify().IsVisible());
    EXPECT_EQ(panel.Modify().GetOutputFileSelectionOption(), All);
}

TEST_F(ExportPanelTest, ASaveThatEndsEarlyLeavesTheNextSaveFree) {
    app.OpenPhotos(1);
    Open();
    auto stored = std::make_shared<ExportProfile>(panel.Modify().CreateExportProfileFromCurrentOptions(false));
    stored->Name = "Web";
    ASSERT_TRUE(ExportProfilesManager::AppManager().ReplaceExportProfile(stored, nullptr, true));
    panel.Modify().LoadExportProfile(stored, ExportProfileSource::FromExportProfileList);

    // The current options are the stored profile's: it becomes the default with no dialog.
    Await(panel.SetCurrentExportProfileAsDefault());
    EXPECT_EQ(app.Workspace.SettingsManager().SavedAppSettings().DefaultExportProfile, "Web");
    EXPECT_FALSE(panel.IsSavingExportProfile());
    EXPECT_FALSE(app.Workspace.CurrentlyOpenDialog());

    // A later save still asks, and a cancelled one frees the next.
    Task<> save = panel.SaveCurrentExportProfile(false);
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace.CurrentlyOpenDialog() != nullptr; }));
    EXPECT_TRUE(panel.IsSavingExportProfile());
    app.Workspace.HideDialog();
    Await(save);
    EXPECT_FALSE(panel.IsSavingExportProfile());
    EXPECT_EQ(panel.Modify().AssociatedExportProfile(), stored);

    panel.SetExportProfileAsDefault(nullptr);
    EXPECT_TRUE(app.Workspace.SettingsManager().SavedAppSettings().DefaultExportProfile.isEmpty());
    ExportProfilesManager::AppManager().RemoveExportProfile(stored);
}

/// The panel in the window, where the keys are.
class ExportPanelInWindowTest : public testing::Test {
protected:
    void Open(int photos, int height) {
        app.OpenPhotos(photos);
        panel.setParent(&app.Window);
        panel.setGeometry(0, 0, 420, height);
        panel.Open();
        Await(panel.WhenSubPanelShown());
    }

    TestWorkspace app;
    FeatureRegistry features;
    ExportPanel panel{{app.Workspace, features}};
};

TEST_F(ExportPanelInWindowTest, ProfilesAreSavedToTheListThroughTheMenuByKeysOrByClicks) {
    Open(1, 640);
    ExportProfilesManager& store = ExportProfilesManager::AppManager();
    const auto names = [&] {
        QStringList list;
        for (const ExportProfilePtr& profile : store.GetExportProfileList())
            list << profile->Name;
        return list;
    };
    const auto askForAName = [&]() -> QLineEdit& {
        Click(panel, "Profiles");
        Click(app.Window, "Save to the list\u2026");
        EXPECT_TRUE(WaitUntil([&] { return TryFind<QLineEdit>(app.Window, "Name"); }));
        return Find<QLineEdit>(app.Window, "Name");
    };

    // Enter in the name confirms.
    Enter(askForAName(), "Web");
    ASSERT_TRUE(WaitUntil([&] { return names() == QStringList{"Web"}; })) << names().join(", ").toStdString();
    EXPECT_FALSE(app.Workspace.CurrentlyOpenDialog());
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsSavingExportProfile(); }));
    ASSERT_TRUE(panel.Modify().AssociatedExportProfile());
    EXPECT_EQ(panel.Modify().AssociatedExportProfile()->Name, "Web");
    EXPECT_EQ(panel.Modify().AssociatedExportProfileSource(), ExportProfileSource::FromExportProfileList);

    // Unchanged since it was saved, it is made the default without a question.
    Click(panel, "Profiles");
    Click(app.Window, "Make these options the default");
    ASSERT_TRUE(WaitUntil([&] {
        return app.Workspace.SettingsManager().SavedAppSettings().DefaultExportProfile == "Web" ||
               app.Workspace.CurrentlyOpenDialog();
    }));
    EXPECT_FALSE(app.Workspace.CurrentlyOpenDialog());
    EXPECT_EQ(app.Workspace.SettingsManager().SavedAppSettings().DefaultExportProfile, "Web");
    if (app.Workspace.CurrentlyOpenDialog())
        app.Workspace.HideDialog();
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsSavingExportProfile(); }));

    // The loaded profile is offered for replacing; kept, it is joined by the new one.
    QLineEdit& name = askForAName();
    EXPECT_EQ(name.text(), "Web");
    Click(app.Window, "Replace the stored profile \u201CWeb\u201D");
    Testing::Type(name, "Print");
    Click(app.Window, "OK");
    ASSERT_TRUE(WaitUntil([&] { return names() == (QStringList{"Web", "Print"}); }))
        << names().join(", ").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsSavingExportProfile(); }));
    EXPECT_EQ(panel.Modify().AssociatedExportProfile()->Name, "Print");

    // The name proposed is selected, so that what is typed replaces it.
    QLineEdit& proposed = askForAName();
    EXPECT_EQ(proposed.text(), "Print");
    EXPECT_TRUE(proposed.hasFocus());
    EXPECT_EQ(proposed.selectedText(), "Print");
    for (const QChar character : QString("Mail"))
        QTest::sendKeyEvent(QTest::Click, app.Window.windowHandle(), Qt::Key(character.toUpper().unicode()),
                            QString(character), {});
    EXPECT_EQ(proposed.text(), "Mail");
    PressKey(proposed, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return names() == (QStringList{"Web", "Mail"}); })) << names().join(", ").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsSavingExportProfile(); }));

    // Cancelled, nothing changes.
    Testing::Type(askForAName(), "Nothing");
    Click(app.Window, "Cancel");
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsSavingExportProfile(); }));
    EXPECT_EQ(names(), (QStringList{"Web", "Mail"}));
    EXPECT_EQ(panel.Modify().AssociatedExportProfile()->Name, "Mail");

    const std::vector<ExportProfilePtr> saved = store.GetExportProfileList();
    for (const ExportProfilePtr& profile : saved)
        store.RemoveExportProfile(profile);
}

// Tab goes down each sub-panel as it is laid out, from the files to the saving buttons, and never back up.
TEST_F(ExportPanelInWindowTest, TabFollowsEachSubPanelFromTopToBottom) {
    Open(2, 900);
    for (const QString& kind : {"Modify", "Copy", "Move"}) {
        SCOPED_TRACE(kind.toStdString());
        Click(panel, kind);
        Await(panel.WhenSubPanelShown());
        QWidget& subPanel = kind == "Modify" ? static_cast<QWidget&>(panel.Modify())
                            : kind == "Copy" ? static_cast<QWidget&>(panel.Copy())
                                             : static_cast<QWidget&>(panel.Move());
        QWidget& first = Find<QRadioButton>(subPanel, "Current file");
        first.setFocus(Qt::TabFocusReason);
        QStringList visited{NameOf(first)};
        QRect previous(first.mapTo(&subPanel, QPoint()), first.size());
        for (int step = 0; step < 100; ++step) {
            PressKey(app.Window, Qt::Key_Tab);
            QWidget* now = app.Window.focusWidget();
            if (!now || now == &first || !subPanel.isAncestorOf(now))
                break;
            visited << NameOf(*now);
            // A stop beside the one before it, in the same row, may sit a little higher.
            const QRect place(now->mapTo(&subPanel, QPoint()), now->size());
            EXPECT_GT(place.bottom(), previous.top()) << visited.join(" > ").toStdString();
            previous = place;
        }
        EXPECT_GT(visited.size(), 3) << visited.join(" > ").toStdString();
    }
}

TEST_F(ExportPanelTest, ThePreviewOfAWidePictureKeepsThePanelWithinItsFrame) {
    app.OpenPhotos(1, {4000, 1000});
    panel.setParent(&app.Window);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return panel.Modify().Preview().HasPreviewImage(); }));
    Settle();
    QScrollBar& across = *panel.BodyScrollArea().horizontalScrollBar();
    EXPECT_EQ(across.maximum(), 0);
    EXPECT_FALSE(across.isVisible());
    // The picture is shown whole, at its width and height ratio, within the panel.
    const auto labels = panel.findChildren<QLabel*>();
    const auto found = std::ranges::find(labels, QString("Preview of the output"), &QLabel::accessibleName);
    ASSERT_NE(found, labels.end());
    const QLabel& picture = **found;
    ASSERT_FALSE(picture.pixmap().isNull());
    const QSizeF shown = picture.pixmap().deviceIndependentSize();
    EXPECT_LE(shown.width(), picture.width());
    EXPECT_NEAR(shown.width() / shown.height(), 4.0, 0.05);
    Screenshot(panel, "export-panel-wide-preview");
}

/// A window in one theme with `photos` open, and the export panel open in it at `area`.
struct PanelInAWindow {
    PanelInAWindow(QSize window, bool isDark, int photos, QRect area) : app(window, isDark) {
        app.OpenPhotos(photos);
        panel.setParent(&app.Window);
        panel.setGeometry(area);
        panel.Open();
        Await(panel.WhenSubPanelShown());
    }

    TestWorkspace app;
    FeatureRegistry features;
    ExportPanel panel{{app.Workspace, features}};
};

TEST(ExportPanelLook, FitsANarrowWindowInTheLightTheme) {
    PanelInAWindow shown({320, 250}, false, 2, {0, 0, 320, 250});
    ExportPanel& panel = shown.panel;
    for (const Type type : {Type::Modify, Type::Copy, Type::Move}) {
        panel.SelectSubPanel(type);
        Await(panel.WhenSubPanelShown());
        EXPECT_LE(panel.minimumSizeHint().width(), 320) << static_cast<int>(type);
        EXPECT_LE(panel.SubPanel(type).minimumSizeHint().width(), 320 - 2 * 16) << static_cast<int>(type);
        Screenshot(panel, QString("export-panel-narrow-light-%1").arg(static_cast<int>(type)));
    }
}

// The narrowest panel has room for each of the switch's labels whole, on one line, in both themes: the switch does not
// wrap, which would move the panel's controls as its scroll bar comes and goes.
TEST(ExportPanelLook, TheSwitchShowsEachLabelWholeOnOneLineInTheNarrowestPanel) {
    for (const bool isDark : {true, false}) {
        PanelInAWindow shown({900, 640}, isDark, 1, {0, 0, 300, 600});
        ExportPanel& panel = shown.panel;
        Settle();
        const auto& modify = Find<QRadioButton>(panel, "Modify");
        for (const char* name : {"Modify", "Copy", "Move"}) {
            const auto& choice = Find<QRadioButton>(panel, name);
            const int text = choice.fontMetrics().horizontalAdvance(choice.text());
            // What the mark, its gap and the focus ring's room leave of the choice for its text.
            const int room = choice.width() - (choice.sizeHint().width() - text);
            EXPECT_LE(text, room) << name << (isDark ? " dark" : " light");
            EXPECT_EQ(choice.height(), modify.height()) << name;
            EXPECT_EQ(choice.y(), modify.y()) << name;
            EXPECT_LE(choice.mapTo(&panel, QPoint(choice.width(), 0)).x(), 300 - 16) << name;
        }
        const auto& profiles = Find<QPushButton>(panel, "Profiles");
        EXPECT_TRUE(profiles.isVisible());
        EXPECT_LE(profiles.mapTo(&panel, QPoint(profiles.width(), 0)).x(), 300 - 16);
        Screenshot(panel, QString("export-panel-switch-%1").arg(isDark ? "dark" : "light"));
    }
}

} // namespace
} // namespace Vistaloom
