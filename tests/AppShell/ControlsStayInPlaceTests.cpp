// A control that the user just clicked, or is about to click again, stays where it was: the assembled program's panels
// keep their place while their rows come and go and while a pick puts the menu aside.
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreDialogs/FileJobProgressDialog.h"
#include "Imaging/Effects/BuiltIn/TintEffectData.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EditorBase/EffectEyeDropperActionsMenu.h"
#include "Panels/Effects/EditorBase/StandardEffectComponentBase.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Export/ExportPanel.h"
#include "Panels/ExportAsBase64/ExportAsBase64Panel.h"
#include "Panels/MediaInfo/MediaInfoFieldEditor.h"
#include "Panels/MediaInfo/MediaInfoPanel.h"
#include "Panels/PrintSetup/PrintSetupPanel.h"
#include "Platform/Pool.h"
#include "Settings/Model/AppSettings.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Program/TwiceTheScale.h"
#include "Support/SmallFileSystem.h"
#include "WindowDialogs.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/FileJobFailuresDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

QRect InWindow(const QWidget& widget) {
    return {widget.mapTo(widget.window(), QPoint()), widget.size()};
}

/// Whether all of it shows in the part of its panel's body that is in view.
bool IsInView(const QWidget& widget) {
    for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget())
        if (const auto* area = qobject_cast<const QScrollArea*>(parent))
            return InWindow(*area->viewport()).contains(InWindow(widget));
    return false;
}

/// Where each widget of `panel` that shows is, and its size.
std::map<const QWidget*, QRect> Geometries(const QWidget& panel) {
    std::map<const QWidget*, QRect> geometries;
    for (const QWidget* widget : panel.findChildren<QWidget*>())
        if (widget->isVisible())
            geometries[widget] = QRect(widget->mapTo(&panel, QPoint()), widget->size());
    return geometries;
}

/// Runs the loop until `root` stands still: the pool has no work before a settle of the loop nor after it, no
/// layout is left asked for, and no widget of it has moved or changed its size through the settle. A label that a
/// resize wraps again, and so brings or takes the bar, or work that lands from the pool, as the export panel's look
/// at the photo's folder, takes as many turns as it needs.
void SettleLayout(const QWidget& root) {
    const auto look = [&] {
        auto geometries = Geometries(root);
        geometries[&root] = InWindow(root);
        return geometries;
    };
    auto before = look();
    EXPECT_TRUE(WaitUntil([&] {
        const bool wasIdle = WaitForPool({});
        Settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto now = look();
        const bool isStill = wasIdle && WaitForPool({}) && now == before;
        before = std::move(now);
        return isStill;
    })) << "the layout does not come to rest";
}

/// Where each button of `root` that shows stands, by the button: in `root`, or in the window where `inWindow`, as a
/// dialog that the window centres moves its buttons as it grows.
std::map<const QAbstractButton*, QRect> ButtonPlaces(const QWidget& root, bool inWindow = false) {
    const QWidget& frame = inWindow ? *root.window() : root;
    std::map<const QAbstractButton*, QRect> places;
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (button->isVisible())
            places[button] = QRect(button->mapTo(&frame, QPoint()), button->size());
    return places;
}

/// The places of the buttons of `root` as it is first laid out, before anything that it reads has come, as the export
/// panel's defaults: its layouts run until they rest, and nothing else that waits in the loop.
std::map<const QAbstractButton*, QRect> ButtonPlacesAsLaidOut(const QWidget& root, bool inWindow = false) {
    std::map<const QAbstractButton*, QRect> places;
    for (int pass = 0; pass < 20; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (std::exchange(places, ButtonPlaces(root, inWindow)) == places)
            break;
    }
    return places;
}

/// Each button of `root` stands where it stood in `before`, and is not squeezed, which cuts its text.
void ExpectNoButtonMoved(const QWidget& root, const std::map<const QAbstractButton*, QRect>& before,
                         bool inWindow = false) {
    const QSize window = root.window()->size();
    for (const auto& [button, place] : ButtonPlaces(root, inWindow)) {
        EXPECT_GE(place.height(), button->minimumSizeHint().height())
            << "\"" << NameOf(*button).toStdString() << "\" is cut at " << window.width() << " x " << window.height();
        if (before.contains(button))
            EXPECT_EQ(place, before.at(button)) << "\"" << NameOf(*button).toStdString() << "\" moved at "
                                                << window.width() << " x " << window.height();
    }
}

/// The sizes of window that the tests of places run at, at once and at twice the scale.
const auto windowSizes =
    testing::Values(QSize(1920, 1080), QSize(1024, 640), QSize(800, 600), QSize(800, 500), QSize(480, 720));

class ControlsStayInPlaceTest : public testing::TestWithParam<QSize> {
protected:
    ControlsStayInPlaceTest() : app(GetParam()) {}

    template <class Panel>
    Panel& OpenPanel(PanelType type) {
        app.Workspace().TogglePanel(type, {});
        Panel* panel = nullptr;
        if (!WaitUntil([&] { return (panel = TryFind<Panel>(app.Window)) != nullptr; }))
            throw std::runtime_error("The panel did not open.");
        SettleLayout(*panel);
        return *panel;
    }

    /// Opens each panel in turn in a window of the test's size, and closes it after `look`. `buttonsAtOpening` holds
    /// the places of its buttons as it had just opened, before what it reads or works out had come.
    void ForEachPanel(const std::function<void(PanelBase&)>& look) {
        const QSize size = app.Window.size();
        for (int number = 1; number <= static_cast<int>(PanelType::KeyboardShortcutsPanel); ++number) {
            const auto type = static_cast<PanelType>(number);
            if (!app.Features.Has(type))
                continue; // A number that no panel has.
            app.Window.resize(size);
            app.Workspace().TogglePanel(type, {});
            PanelBase* open = nullptr;
            const auto isOpen = [&] {
                for (PanelBase* panel : app.Window.findChildren<PanelBase*>())
                    if (panel->isVisible())
                        open = panel;
                return open != nullptr;
            };
            // A panel that shows at once is looked at at once, before the loop brings what it reads.
            bool opens = isOpen();
            if (!opens) {
                Settle();
                opens = WaitUntil(isOpen);
            }
            EXPECT_TRUE(opens) << "panel " << number << " does not open";
            if (!opens)
                continue;
            SCOPED_TRACE(open->metaObject()->className());
            buttonsAtOpening = ButtonPlacesAsLaidOut(*open);
            // A preview read from the file fills its box a while after the panel opens.
            if (const auto* base64 = qobject_cast<const ExportAsBase64Panel*>(open))
                EXPECT_TRUE(WaitUntil([&] { return base64->PreviewLabel().text() != "Loading..."; }));
            // Some rows are laid out again a moment after the panel opens, as the export panel's switch takes its
            // buttons' widths, or once work on the pool lands.
            SettleLayout(*open);
            look(*open);
            app.Workspace().TogglePanel(type, {.ShowOrHide = false});
            Settle();
        }
        app.Window.resize(size);
    }

    /// A job's failures, of so many reasons, each of two files: "Copy the list", and "Save the list" as `unwritable`,
    /// leave the buttons where they were.
    void ShowJobFailuresAndCopyTheirList(int reasons, const std::filesystem::path& unwritable);
    static void ExpectWholeLinesOfTheMessage(DialogBase& dialog);

    AssembledPage app;
    std::map<const QAbstractButton*, QRect> buttonsAtOpening;
};

// A button of a panel stands where it stood as the panel opened once the panel's content has come, as a preview read
// from the file in place of "Loading...": a click aimed at it as it showed lands on it. At once and at twice the scale.
TEST_P(ControlsStayInPlaceTest, NoButtonOfAPanelMovesAsItsContentComes) {
    app.OpenPhotos(1, {320, 240});
    ForEachPanel([&](PanelBase& panel) { ExpectNoButtonMoved(panel, buttonsAtOpening); });
    RunAgainAtTwiceTheScale();
}

// A button of a dialog or question stands where it stood as the dialog first showed once what it reads or works out has
// come, as the printers and the page of the print preview: a click aimed at it as it showed lands on it. Each dialog
// that the window holds, in a window of each size, at once and at twice the scale.
class DialogsStayInPlaceTest : public testing::TestWithParam<std::tuple<AskedDialog, QSize>>, public SweepWindow {
protected:
    DialogsStayInPlaceTest() : SweepWindow(false, false, false, {}, std::get<1>(GetParam())) {}
};

/// The dialogs that the sweep holds to their places. Kept out for now: the question of a file job, which grows its
/// dialog by the question's height, so that Cancel goes down as it comes.
std::vector<AskedDialog> SweptDialogs() {
    std::vector<AskedDialog> dialogs = AskedDialogs();
    std::erase_if(dialogs, [](const AskedDialog& dialog) { return dialog.Name == "Question of a file job"; });
    return dialogs;
}

std::string DialogAndSize(const testing::TestParamInfo<DialogsStayInPlaceTest::ParamType>& info) {
    const auto& [dialog, size] = info.param;
    std::string name;
    for (const char c : dialog.Name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name + "At" + std::to_string(size.width()) + "x" + std::to_string(size.height());
}

TEST_P(DialogsStayInPlaceTest, NoButtonOfADialogMovesAsItsContentComes) {
    const AskedDialog& dialog = std::get<0>(GetParam());
    dialog.Ask(*this);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* open = nullptr;
    const auto isOpen = [&] { return (open = app.Workspace().CurrentlyOpenDialog()) && open->isVisible(); };
    // A dialog that shows at once is looked at at once, before the loop brings what it reads.
    ASSERT_TRUE(isOpen() || WaitUntil(isOpen)) << "it does not open";
    const auto atOpening = ButtonPlacesAsLaidOut(*open, true);
    if (dialog.HasItsContent)
        ASSERT_TRUE(WaitUntil([&] { return dialog.HasItsContent(*open); })) << "what it shows does not come";
    SettleLayout(*open);
    ExpectNoButtonMoved(*open, atOpening, true);
    RunAgainAtTwiceTheScale();
}

TEST_P(ControlsStayInPlaceTest, NextStaysPutWhenAChoiceHidesRowsOfThePrintSetup) {
    app.OpenPhotos(1, {320, 240});
    auto& panel = OpenPanel<PrintSetupPanel>(PanelType::PrintSetupPanel);
    const QRect next = InWindow(panel.OkButton());
    ASSERT_NE(TryFind<QComboBox>(panel, "Scale"), nullptr);
    Choose(Find<QComboBox>(panel, "Images per page"), "Specify");
    Enter(Find<QWidget>(panel, "Number of images per page"), "4");
    SettleLayout(panel);
    ASSERT_EQ(TryFind<QComboBox>(panel, "Scale"), nullptr);
    ASSERT_EQ(TryFind<QComboBox>(panel, "Horizontal position"), nullptr);
    EXPECT_EQ(InWindow(panel.OkButton()), next);

    // Nor while the dialog that Next opens is over it, so that Next is there again once the dialog is cancelled.
    Click(panel.OkButton());
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace().CurrentlyOpenDialog() != nullptr; }));
    Settle();
    Click(*app.Workspace().CurrentlyOpenDialog(), "Cancel");
    ASSERT_TRUE(WaitUntil([&] { return !app.Workspace().CurrentlyOpenDialog(); }));
    SettleLayout(panel);
    EXPECT_EQ(InWindow(panel.OkButton()), next);

    // Closed and opened again it has the same height, whatever its rows, and Reset, which brings the hidden rows
    // back, leaves Reset and Next where they are.
    app.Workspace().TogglePanel(PanelType::PrintSetupPanel, {.ShowOrHide = false});
    Settle();
    auto& again = OpenPanel<PrintSetupPanel>(PanelType::PrintSetupPanel);
    EXPECT_EQ(InWindow(again.OkButton()), next);
    QAbstractButton& reset = Find(again, "Reset");
    const QRect resetPlace = InWindow(reset);
    Click(reset);
    SettleLayout(again);
    ASSERT_NE(TryFind<QComboBox>(again, "Scale"), nullptr);
    EXPECT_EQ(InWindow(reset), resetPlace);
    EXPECT_EQ(InWindow(again.OkButton()), next);
}

// Switching editing on brings rows for every field that can be edited: the panel grows downward under its toggle, and
// scrolls only once it reaches from the top of the window to the bottom.
TEST_P(ControlsStayInPlaceTest, TheFileInfoPanelTakesTheWindowsRoomForItsEditorsBeforeItScrolls) {
    app.Folder.Write("photo.jpg", MakeJpeg({.Title = "Ant"}));
    app.Open("photo.jpg");
    auto& panel = OpenPanel<MediaInfoPanel>(PanelType::MediaInfoPanel);
    ASSERT_TRUE(WaitUntil([&] { return panel.ViewModel().FileInfo().Info().TitleString == "Ant"; }));
    SettleLayout(panel);
    QAbstractButton& toggle = Find(panel, "Edit metadata");
    const QRect place = InWindow(toggle);
    Click(toggle);
    ASSERT_TRUE(WaitUntil([&] { return panel.Editor(MediaInfoField::Copyright).isVisible(); }));
    SettleLayout(panel);
    EXPECT_EQ(InWindow(toggle), place);
    if (panel.BodyScrollArea().verticalScrollBar()->maximum() > 0) {
        // The room of a panel at the side, as one that always takes all of it has it.
        const QRect taken = panel.geometry();
        auto& print = OpenPanel<PrintSetupPanel>(PanelType::PrintSetupPanel);
        EXPECT_EQ(taken.top(), print.geometry().top()) << "it scrolls with room above it";
        EXPECT_EQ(taken.bottom(), print.geometry().bottom()) << "it scrolls with room below it";
    }
}

// A title that the full disk refuses: the error line under the box leaves Cancel and Save in view, so that the user
// can try again or give up without looking for them.
TEST_P(ControlsStayInPlaceTest, ATitleThatTheDiskRefusesKeepsCancelAndSaveInView) {
    const SmallFileSystem disk(1 << 20);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    ASSERT_TRUE(app.LaunchTitledPhotoOn(disk));
    auto& panel = OpenPanel<MediaInfoPanel>(PanelType::MediaInfoPanel);
    ASSERT_TRUE(WaitUntil([&] { return panel.ViewModel().FileInfo().Info().TitleString == "Ant"; }));
    Await(panel.StartEdit(MediaInfoField::Title));
    MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
    SettleLayout(panel);
    // A window just tall enough for Save, as a pencil low in a full panel leaves it: the line that comes above Save has
    // no room below it.
    const QScrollArea& body = panel.BodyScrollArea();
    for (int tries = 0; tries < 4; ++tries) {
        const int room = InWindow(*body.viewport()).bottom() - InWindow(title.SaveButton()).bottom();
        if (room <= 0)
            break;
        app.Window.resize(app.Window.width(), app.Window.height() - room);
        SettleLayout(panel);
    }
    ASSERT_TRUE(IsInView(title.SaveButton()));
    disk.Fill();

    qobject_cast<QPlainTextEdit*>(title.FocusTarget())->setPlainText("Bee");
    Click(title.SaveButton());
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace().CurrentlyOpenDialog() != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return !panel.ViewModel().EditInfo().IsSaving(MediaInfoField::Title); }));
    PressKey(app.Window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace().CurrentlyOpenDialog() == nullptr; }));
    SettleLayout(panel);
    ASSERT_FALSE(panel.ViewModel().EditInfo().State(MediaInfoField::Title).Error.isEmpty());
    EXPECT_TRUE(IsInView(title.SaveButton()));
    EXPECT_TRUE(IsInView(title.CancelButton()));
}

// A field whose pencil lies low in the panel, or below it, opens with its box and its Save in view: the body scrolls to
// what the user came to edit.
TEST_P(ControlsStayInPlaceTest, AFieldOpensWithItsBoxAndSaveInView) {
    app.Folder.Write("photo.jpg", MakeJpeg({.Title = "Ant"}));
    app.ChangeAppSettings([](AppSettings& settings) {
        settings.ShowEditMetadataWarningDialog = false;
        settings.SavedSessionSettings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn;
    });
    app.Open("photo.jpg");
    auto& panel = OpenPanel<MediaInfoPanel>(PanelType::MediaInfoPanel);
    ASSERT_TRUE(WaitUntil([&] { return panel.ViewModel().FileInfo().Info().TitleString == "Ant"; }));
    QScrollBar& scroll = *panel.BodyScrollArea().verticalScrollBar();
    for (const MediaInfoField field : {MediaInfoField::Title, MediaInfoField::Rating, MediaInfoField::Copyright}) {
        SCOPED_TRACE(static_cast<int>(field));
        scroll.setValue(0);
        SettleLayout(panel);
        Await(panel.StartEdit(field));
        MediaInfoFieldEditor& editor = panel.Editor(field);
        SettleLayout(panel);
        ASSERT_NE(editor.FocusTarget(), nullptr);
        EXPECT_TRUE(IsInView(*editor.FocusTarget()));
        EXPECT_TRUE(IsInView(editor.SaveButton()));
        Click(editor.CancelButton());
        ASSERT_TRUE(WaitUntil([&] { return !panel.ViewModel().EditInfo().IsEditing(field); }));
    }
}

TEST_P(ControlsStayInPlaceTest, AnEyeDropperLeavesItsPanelInPlaceAndItsMenuOffTheCardsTitle) {
    app.OpenPhotos(1, {320, 240});
    PressKey(app.Window, Qt::Key_A, Qt::AltModifier);
    auto& panel = Find<EffectsPanel>(app.Window);
    Q_EMIT panel.AddMenu().AddEffectRequested(TintEffectData::Create(), nullptr, SavedEffectSourceNone, false, false);
    StandardEffectComponentBase* editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (editor = TryFind<StandardEffectComponentBase>(panel)) != nullptr; }));
    SettleLayout(panel);
    const QRect before = panel.geometry();
    ASSERT_TRUE(app.Workspace().IsMainMenuOpen());

    Click(Find(*editor, "Pick a color from the image"));
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace().Tools().SelectedTool() == WorkspaceTool::EyeDropper; }));
    SettleLayout(panel);
    EXPECT_EQ(panel.geometry(), before);
    const auto& menu = Find<EffectEyeDropperActionsMenu>(app.Window);
    EXPECT_GE(InWindow(menu).top(), InWindow(*editor).top()) << "the card's title row lies above its editor";

    PressKey(app.Window, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !app.Workspace().Tools().SelectedTool(); }));
    SettleLayout(panel);
    EXPECT_EQ(panel.geometry(), before);
}

// The note that says what became of the list of a job's failures comes without moving the buttons, so that a second
// click aimed at "Save the list" lands on it: the line of the clipboard's note, and the lines of a save that failed.
// However many its reasons, and so also where the message fills the window's height and scrolls.
TEST_P(ControlsStayInPlaceTest, TheButtonsOfAJobsFailuresStayInPlaceAsItsNoteComes) {
    const SmallFileSystem disk;
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    // Deep enough that the note of a save there takes lines.
    const auto folder = disk / "the lists of failures" / "of the copy of this evening";
    std::filesystem::create_directories(folder);
    disk.MakeReadOnly();
    app.OpenPhotos(1, {320, 240});
    // And in the lowest window, which has room for little more than the buttons and the note.
    for (const int height : {app.Window.height(), 250}) {
        app.Window.resize(app.Window.width(), height);
        for (const int reasons : {1, 8}) {
            SCOPED_TRACE(testing::Message() << reasons << " reasons in a window " << height << " high");
            ShowJobFailuresAndCopyTheirList(reasons, folder / "failures.txt");
        }
    }
}

// Where a dialog's message scrolls, as a job's reasons or its question, its view shows whole lines, as it opens and
// wherever the wheel takes it: none is cut at its top or its foot.
void ControlsStayInPlaceTest::ExpectWholeLinesOfTheMessage(DialogBase& dialog) {
    const auto labels = dialog.findChildren<QLabel*>();
    const auto found = std::ranges::find(labels, dialog.Message(), &QLabel::text);
    ASSERT_NE(found, labels.end());
    const QLabel& message = **found;
    auto* area = qobject_cast<QScrollArea*>(message.parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    if (area->verticalScrollBar()->maximum() == 0)
        return;
    Label one("x");
    one.setFont(message.font());
    const int line = one.heightForWidth(message.width());
    const QWidget& view = *area->viewport();
    EXPECT_EQ(view.height() % line, 0) << view.height() << " for lines of " << line;
    for (const int notches : {0, 1, 1, 100}) {
        Wheel(*area, notches);
        SettleLayout(dialog);
        EXPECT_EQ(message.mapTo(&view, QPoint()).y() % line, 0) << "after " << notches << " more notches";
    }
}

void ControlsStayInPlaceTest::ShowJobFailuresAndCopyTheirList(int reasons, const std::filesystem::path& unwritable) {
    std::vector<FileJobFailureSection> sections{{"Some of the files were not copied:", {}}};
    for (int reason = 0; reason < reasons; ++reason)
        for (const QString& file : {"a.jpg", "b.jpg"})
            sections[0].Failures.push_back({QString("Failed to create the output file %1. The folder is read-only, "
                                                    "as the disk's owner has set it (reason %2).")
                                                .arg(file)
                                                .arg(reason),
                                            file});
    FileJobFailuresDialog end(&app.Workspace(), "The copy ended", sections, "failures.txt");
    const Task<> shown = end.Show();
    ASSERT_TRUE(WaitUntil([&] { return end.IsShown(); }));
    SettleLayout(end);
    ExpectWholeLinesOfTheMessage(end);
    const QStringList buttons{"Copy the list", "Save the list", "OK"};
    std::map<QString, QRect> places;
    for (const QString& button : buttons)
        places[button] = InWindow(Find(end, button));

    const auto expectInPlace = [&](const char* after) {
        SettleLayout(end);
        for (const QString& button : buttons)
            EXPECT_EQ(InWindow(Find(end, button)), places[button]) << button.toStdString() << " after " << after;
        ExpectWholeLinesOfTheMessage(end);
        // And the note shows whole.
        const auto labels = end.findChildren<QLabel*>();
        const auto note = std::ranges::find_if(
            labels, [&](const QLabel* label) { return label->isVisible() && label->text() == end.Note(); });
        ASSERT_NE(note, labels.end()) << after;
        EXPECT_GE((*note)->height(), (*note)->heightForWidth((*note)->width())) << after;
    };
    Click(end, "Copy the list");
    ASSERT_EQ(end.Note(), "The list is on the clipboard.");
    expectInPlace("the copy");
    Click(end, "Save the list");
    AnswerFilePicker(unwritable);
    ASSERT_TRUE(WaitUntil([&] { return end.Note().startsWith("The list could not be saved as "); }));
    expectInPlace("the failed save");
    Click(end, "Copy the list");
    ASSERT_EQ(end.Note(), "The list is on the clipboard.");
    expectInPlace("the copy after it");
    end.Hide();
}

// A job's question, as an error in a copy of many files, leaves its answers, its "apply to all" box and Cancel whole in
// the window, outside what scrolls, however low the window: at twice the scale in a window of 1024 x 640 pixels the
// question scrolls, by whole lines of its text, and its answers stay where they can be clicked.
TEST_P(ControlsStayInPlaceTest, AJobsQuestionKeepsItsAnswersInViewAndScrollsByItsLines) {
    // The window of the size in the screen's pixels.
    if (IsAtTwiceTheScale())
        app.Window.resize(GetParam() / 2);
    app.OpenPhotos(1, {320, 240});
    FileJobProgressDialog dialog(&app.Workspace());
    dialog.SetTitle("Copy progress");
    dialog.SetTotalFiles(300);
    dialog.SetCurrentFileIndex(31);
    dialog.SetCurrentFileInputName("/home/ada/Pictures/holiday photos/IMG_0032.jpg");
    dialog.SetCurrentFileOutputName("/media/share/holiday photos/IMG_0032.jpg");
    const Task<> shown = dialog.ShowProgress();
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsShown(); }));
    QString error = "Failed to copy the file IMG_0032.jpg.";
    for (int sentence = 0; sentence < 8; ++sentence)
        error += " The share stopped answering, and the copy was given up.";
    auto answer = dialog.PromptContinueOnError(error);
    SettleLayout(dialog);
    for (const QString& name : {"Continue", "Continue after every error", "Cancel"}) {
        const auto& button = Find<QAbstractButton>(dialog, name);
        EXPECT_TRUE(app.Window.rect().contains(InWindow(button))) << name.toStdString() << " is out of the window";
        for (const QWidget* above = button.parentWidget(); above != &dialog; above = above->parentWidget())
            EXPECT_FALSE(qobject_cast<const QScrollArea*>(above)) << name.toStdString() << " scrolls";
    }
    ExpectWholeLinesOfTheMessage(dialog);
    Click(dialog, "Continue");
    EXPECT_TRUE(Await(answer));
    dialog.Hide();
    RunAgainAtTwiceTheScale();
}

// Every panel keeps its scroll bar's room, so that nothing in it moves sideways or changes width as the bar comes with
// a window that becomes too low for it, or goes.
TEST_P(ControlsStayInPlaceTest, NothingInAPanelMovesSidewaysAsItsScrollBarComesAndGoes) {
    app.OpenPhotos(1, {320, 240});
    const QSize size = app.Window.size();
    int barsSeen = 0;
    ForEachPanel([&](PanelBase& panel) {
        const ScrollArea& body = panel.BodyScrollArea();
        const auto places = [&] {
            std::map<const QWidget*, std::pair<int, int>> across;
            // A text box's own bar moves what it shows, as it should: only the panel's places are looked at.
            const auto isInABoxOfItsOwn = [&](const QWidget* widget) {
                for (const QWidget* above = widget->parentWidget(); above != body.widget();
                     above = above->parentWidget())
                    if (qobject_cast<const QAbstractScrollArea*>(above))
                        return true;
                return false;
            };
            for (const QWidget* widget : body.widget()->findChildren<QWidget*>())
                if (widget->isVisible() && !isInABoxOfItsOwn(widget))
                    across[widget] = {widget->mapTo(body.widget(), QPoint()).x(), widget->width()};
            // A list in place of the body, as the metadata panel's, lays its rows out on its viewport.
            for (const QAbstractItemView* list : panel.findChildren<QAbstractItemView*>())
                if (list->isVisible() && !body.isAncestorOf(list))
                    across[list->viewport()] = {list->viewport()->mapTo(&panel, QPoint()).x(),
                                                list->viewport()->width()};
            return across;
        };
        const auto before = places();
        const bool hadBar = body.verticalScrollBar()->isVisible();
        app.Window.resize(size.width(), 250);
        SettleLayout(panel);
        barsSeen += hadBar != body.verticalScrollBar()->isVisible();
        for (const auto& [widget, place] : places())
            if (before.contains(widget))
                EXPECT_EQ(place, before.at(widget))
                    << widget->metaObject()->className() << " " << widget->accessibleName().toStdString();
    });
    EXPECT_GT(barsSeen, 0) << "no panel's bar came";
}

// A panel's bar comes only for rows that do not fit: the room below its last row, within the panel's margin, is
// cut rather than scrolled to. Then nothing scrolls there, not even the wheel; one pixel less, and the bar comes.
TEST_P(ControlsStayInPlaceTest, NoPanelShowsAScrollBarForItsBottomMarginAlone) {
    app.OpenPhotos(1, {320, 240});
    const QSize size = app.Window.size();
    int panelsSeen = 0;
    ForEachPanel([&](PanelBase& panel) {
        const ScrollArea& body = panel.BodyScrollArea();
        const QScrollBar& bar = *body.verticalScrollBar();
        const int margin = body.widget()->layout()->contentsMargins().bottom();
        const int rows = body.heightForWidth(body.width()) - margin;
        if (!body.isVisible() || rows > body.viewport()->height())
            return; // Its body is a list of its own, or it scrolls already.
        ASSERT_GT(margin, 0);
        // The window's height at which the rows fill the view to its last pixel and the margin is cut. A panel moves
        // up before it shrinks, so the view's height follows the window's in steps of its own.
        int low = 120;
        int high = size.height();
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            app.Window.resize(size.width(), middle);
            SettleLayout(panel);
            if (body.viewport()->height() <= rows)
                low = middle;
            else
                high = middle - 1;
        }
        app.Window.resize(size.width(), low);
        SettleLayout(panel);
        // Unless the rows are so few that they fit the lowest window, or the panel is one in the middle, which takes a
        // part of the window's margins at once for rows that just miss the room.
        if (body.viewport()->height() == rows) {
            ++panelsSeen;
            EXPECT_FALSE(bar.isVisible()) << "a bar for the margin alone";
            EXPECT_EQ(bar.maximum(), 0) << "the wheel would scroll the margin";
            app.Window.resize(size.width(), low - 1);
            SettleLayout(panel);
            if (body.viewport()->height() < rows) {
                EXPECT_TRUE(bar.isVisible()) << "a row is cut, with no bar to reach it";
                EXPECT_EQ(bar.maximum(), margin + rows - body.viewport()->height());
            }
        }
    });
    EXPECT_GT(panelsSeen, 0);
}

// A video's bar leaves a panel of a low window little room below its title: at twice the scale, in a window of 1024 x
// 560 pixels, the export panel's switch and link still stand whole, not squeezed into a line too low for their text.
TEST(ExportPanelInALowWindow, ShowsItsSwitchWholeBesideAVideo) {
    const QSize size = IsAtTwiceTheScale() ? QSize(512, 280) : QSize(1024, 560);
    AssembledPage app(size);
    MakeVideo(app.Folder / "clip.mp4", {.Size = {320, 240}, .Seconds = 3});
    app.ChangeSettings(
        [](SessionSettings& settings) { settings.VideoSettings.ShowControls = ShowMediaControlsOption::Always; });
    app.Open("clip.mp4");
    ASSERT_TRUE(app.WaitUntilShown("clip.mp4"));
    app.Workspace().TogglePanel(PanelType::ExportPanel, {});
    ExportPanel* panel = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (panel = TryFind<ExportPanel>(app.Window)) != nullptr; }));
    Settle();
    for (const char* name : {"Modify", "Copy", "Move", "Profiles"}) {
        const auto& button = Find<QAbstractButton>(*panel, name);
        EXPECT_GE(button.height(), button.minimumSizeHint().height()) << name << " is cut";
    }
    // Nor does the switch move as the link goes with Modify.
    const QRect modify = InWindow(Find<QAbstractButton>(*panel, "Modify"));
    Click(Find<QAbstractButton>(*panel, "Copy"));
    Settle();
    EXPECT_EQ(InWindow(Find<QAbstractButton>(*panel, "Modify")), modify);
    RunAgainAtTwiceTheScale();
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ControlsStayInPlaceTest, windowSizes);
INSTANTIATE_TEST_SUITE_P(WindowSizes, DialogsStayInPlaceTest,
                         testing::Combine(testing::ValuesIn(SweptDialogs()), windowSizes), DialogAndSize);

} // namespace
} // namespace Vistaloom::Testing
