// The window's rule for its keys, held against every panel, flyout, menu and dialog of the assembled program. Each row
// brings one up and does one of its actions, with the mouse or with the keys. Then Left, Right, Enter, Space, Escape
// and a letter go where the rule says: to the window's shortcuts, unless a box to type in has the keys. The photo steps
// only then, the letter flags it only then, and the action does not run again: nothing is written, the clipboard keeps
// what it was given. A new panel, flyout or dialog adds rows here, not a test. Each row is a test of its own, so that
// ctest runs them side by side.
#include "AssembledPage.h"
#include "CoreComponents/Flyouts/WindowLayer.h"
#include "CoreComponents/IconButton.h"
#include "CoreDialogs/DialogBase.h"
#include "ExportPanelComponents/ExportCopyMoveComponent.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "Imaging/Effects/BuiltIn/HighlightsAndShadowsEffectData.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Export/ExportPanel.h"
#include "Panels/ExportAsBase64/ExportAsBase64Panel.h"
#include "Panels/ExportColorProfile/ExportBuiltInColorProfilePanel.h"
#include "Panels/MediaInfo/MediaInfoFieldEditor.h"
#include "Panels/MediaInfo/MediaInfoPanel.h"
#include "Panels/Settings/SettingsPanel.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

/// Where the keys are once the row's action is done.
enum class Keys {
    /// The window's shortcuts work.
    Window,
    /// A button reached with Tab has them: Space and Enter press it, the other keys are the window's shortcuts.
    Button,
    /// A box to type in has them all.
    Box,
};

class KeysRuleSweep;

struct Row {
    std::string Name;
    /// Brings up the panel, flyout, menu or dialog, and does the action.
    std::function<void(KeysRuleSweep&)> Act;
    Keys After = Keys::Window;
    /// What must still hold once the keys have been pressed, such as a choice that the keys must not change.
    std::function<void(KeysRuleSweep&)> Still = {};
};

void PrintTo(const Row& row, std::ostream* stream) {
    *stream << row.Name;
}

class KeysRuleSweep : public testing::TestWithParam<Row> {
public:
    using Files = std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;

    KeysRuleSweep() {
        app.ChangeAppSettings([](AppSettings& settings) {
            settings.ShowEditMetadataWarningDialog = false;
            settings.SavedSessionSettings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn;
            settings.SavedSessionSettings.EditMetadataSaveOption = EditMetadataSaveOption::SaveOnEnter;
        });
        app.OpenPhotos(3);
        for (const auto& entry : std::filesystem::directory_iterator(app.Folder.Path()))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
    }

    /// Whether the window's shortcuts would take a key now.
    bool ShortcutsWork() const { return !app.Workspace().UI().IsBlocked(UIFeature::CoreKeyPressEvents); }
    QWidget* Focus() const { return app.Window.focusWidget(); }
    bool IsCardShown() const {
        return std::ranges::any_of(app.Window.findChildren<WindowLayer*>(),
                                   [](const WindowLayer* card) { return card->isVisible(); });
    }
    bool IsFlagged() const {
        const CustomFilePtr file = app.Session().CurrentFile();
        return file && file->IsFlagged;
    }

    Files WrittenFiles() const {
        Files files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(app.Folder.Path()))
            if (entry.is_regular_file())
                files[entry.path().lexically_relative(app.Folder.Path()).string()] = {entry.file_size(),
                                                                                      entry.last_write_time()};
        return files;
    }

    /// Reached with Tab and pressed with Space, or clicked once it stands still: a panel's preview that arrives
    /// moves the buttons beneath it.
    void Press(QAbstractButton& button, bool withTheKeys) {
        if (withTheKeys) {
            Settle();
            button.setFocus(Qt::TabFocusReason);
            PressKey(app.Window, Qt::Key_Space);
            return;
        }
        ASSERT_TRUE(WaitUntil([&] {
            const QPoint before = button.mapTo(&app.Window, QPoint());
            Settle();
            return button.mapTo(&app.Window, QPoint()) == before && button.isEnabled();
        }));
        Click(button);
    }

    /// Opens a drop-down with a click, and clicks one of its entries.
    void ChooseWithTheMouse(QComboBox& box, const QString& entry) {
        Click(box);
        ASSERT_TRUE(WaitUntil([&] { return box.view()->isVisible(); }));
        const QModelIndex index = box.model()->index(box.findText(entry), 0);
        ASSERT_TRUE(index.isValid());
        Settle();
        Click(*box.view()->viewport(), box.view()->visualRect(index).center());
        ASSERT_TRUE(WaitUntil([&] { return !box.view()->isVisible(); }));
        box.window()->activateWindow();
        Settle();
    }

    static QComboBox& ThemeBox(const QWidget& root) {
        for (QComboBox* box : root.findChildren<QComboBox*>())
            if (box->findText("Auto from background") >= 0)
                return *box;
        throw std::runtime_error("There is no theme drop-down.");
    }

    MediaInfoPanel& OpenFileInfo() {
        auto& panel = app.OpenPanel<MediaInfoPanel>(PanelType::MediaInfoPanel);
        EXPECT_TRUE(WaitUntil([&] { return panel.ViewModel().FileInfo().Info().FileName == "img1.jpg"; }));
        Settle();
        return panel;
    }

    AssembledPage app;
    /// The entry that a row chose.
    QString chosen;
};

/// Left, Right, Enter, Space, Escape and X, with the keys on the window: each does its shortcut, and no more.
void PressTheKeysOnTheWindow(KeysRuleSweep& sweep, Keys keys) {
    AssembledPage& app = sweep.app;
    QWidget* button = keys == Keys::Button ? sweep.Focus() : nullptr;
    const QString name = app.CurrentName();
    const bool isMenuOpen = app.Workspace().IsMainMenuOpen();

    PressKey(app.Window, Qt::Key_Right);
    EXPECT_TRUE(WaitUntil([&] { return app.CurrentName() != name; })) << "Right did not step";
    PressKey(app.Window, Qt::Key_Left);
    EXPECT_TRUE(WaitUntil([&] { return app.CurrentName() == name; })) << "Left did not step back";
    EXPECT_TRUE(app.WaitUntilShown(name));

    PressKey(app.Window, Qt::Key_Return);
    PressKey(app.Window, Qt::Key_Enter);
    EXPECT_EQ(app.Workspace().CurrentlyOpenDialog(), nullptr) << "Enter opened a dialog";

    // Twice, so that a button that it presses is as it was.
    PressKey(app.Window, Qt::Key_Space);
    if (button)
        EXPECT_EQ(app.Workspace().IsMainMenuOpen(), isMenuOpen) << "Space reached the shortcut behind the button";
    else
        EXPECT_NE(app.Workspace().IsMainMenuOpen(), isMenuOpen) << "Space did not toggle the menu";
    PressKey(app.Window, Qt::Key_Space);
    EXPECT_EQ(app.Workspace().IsMainMenuOpen(), isMenuOpen);
    if (button)
        EXPECT_EQ(sweep.Focus(), button) << "The keys left the button";

    PressKey(app.Window, Qt::Key_X);
    EXPECT_TRUE(sweep.IsFlagged()) << "X did not flag the photo";
    PressKey(app.Window, Qt::Key_X);
    EXPECT_FALSE(sweep.IsFlagged());

    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_EQ(app.Workspace().CurrentlyOpenDialog(), nullptr);
    EXPECT_EQ(app.CurrentName(), name);
}

/// The same keys with a box to type in: it takes them all, and the window's shortcuts none.
void PressTheKeysInABox(KeysRuleSweep& sweep) {
    AssembledPage& app = sweep.app;
    QWidget* box = sweep.Focus();
    const auto text = [box] {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            return line->text();
        auto* lines = qobject_cast<QPlainTextEdit*>(box);
        return lines ? lines->toPlainText() : QString();
    };
    ASSERT_TRUE(qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box));
    const QString before = text();
    const QString name = app.CurrentName();
    const bool isMenuOpen = app.Workspace().IsMainMenuOpen();
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_X})
        QTest::keyClick(app.Window.windowHandle(), key, {});
    Settle();
    EXPECT_EQ(app.CurrentName(), name);
    EXPECT_EQ(app.Workspace().IsMainMenuOpen(), isMenuOpen);
    EXPECT_FALSE(sweep.IsFlagged());
    EXPECT_EQ(text(), before + " x");
}

TEST_P(KeysRuleSweep, TheKeysGoWhereTheRuleSays) {
    const Row& row = GetParam();
    row.Act(*this);
    if (HasFatalFailure())
        return;
    Settle();
    ASSERT_EQ(app.Workspace().CurrentlyOpenDialog(), nullptr);
    if (QWidget* focused = Focus()) {
        EXPECT_TRUE(focused->isVisible()) << "The keys are on a hidden " << NameOf(*focused).toStdString();
        EXPECT_TRUE(focused->isEnabled()) << "The keys are on a disabled " << NameOf(*focused).toStdString();
    }

    // Whatever the action wrote or copied is there once; the keys write and copy nothing more.
    const Files written = WrittenFiles();
    QGuiApplication::clipboard()->setText("Left as it was");
    if (row.After != Keys::Box) {
        EXPECT_TRUE(ShortcutsWork()) << "The keys are on " << (Focus() ? NameOf(*Focus()).toStdString() : "nothing");
        PressTheKeysOnTheWindow(*this, row.After);
    } else {
        EXPECT_FALSE(ShortcutsWork());
        PressTheKeysInABox(*this);
    }
    Settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Left as it was");
    EXPECT_EQ(WrittenFiles(), written);
    if (row.Still)
        row.Still(*this);
}

// The rows: with the mouse and with the keys, for every panel, flyout, menu and dialog.

/// A job's button that leaves its panel open, pressed with the mouse or with the keys; `done` tells when it is over.
template <class Panel>
Row Job(std::string name, PanelType type, QString button, bool withTheKeys,
        std::function<void(KeysRuleSweep&, Panel&)> answer, std::function<bool(KeysRuleSweep&, Panel&)> done) {
    return {std::move(name) + (withTheKeys ? ", with the keys" : ", clicked"), [=](KeysRuleSweep& sweep) {
                auto& panel = sweep.app.OpenPanel<Panel>(type);
                auto& pressed = Find<QPushButton>(panel, button);
                ASSERT_TRUE(WaitUntil([&] { return pressed.isEnabled(); }));
                sweep.Press(pressed, withTheKeys);
                if (answer)
                    answer(sweep, panel);
                ASSERT_TRUE(WaitUntil([&] { return done(sweep, panel) && pressed.isEnabled(); }));
                EXPECT_TRUE(panel.IsOpen());
            }};
}

std::vector<Row> JobRows() {
    std::vector<Row> rows;
    for (const bool withTheKeys : {false, true}) {
        rows.push_back(Job<ExportAsBase64Panel>(
            "Base64, Copy to clipboard", PanelType::ExportAsBase64Panel, "Copy to clipboard", withTheKeys, {},
            [](KeysRuleSweep&, ExportAsBase64Panel& panel) {
                return !panel.IsExporting() && QGuiApplication::clipboard()->text().size() > 100;
            }));
        rows.push_back(Job<ExportAsBase64Panel>(
            "Base64, Save as a text file", PanelType::ExportAsBase64Panel, "Save as a text file", withTheKeys,
            [](KeysRuleSweep& sweep, ExportAsBase64Panel&) { AnswerFilePicker(sweep.app.Folder / "photo.txt"); },
            [](KeysRuleSweep& sweep, ExportAsBase64Panel& panel) {
                return !panel.IsExporting() && std::filesystem::exists(sweep.app.Folder / "photo.txt");
            }));
        rows.push_back(Job<ExportBuiltInColorProfilePanel>(
            "Colour profile, Save to a file", PanelType::ExportBuiltInColorProfilePanel, "Save to a file", withTheKeys,
            [](KeysRuleSweep& sweep, ExportBuiltInColorProfilePanel&) {
                AnswerFilePicker(sweep.app.Folder / "profile.icc");
            },
            [](KeysRuleSweep& sweep, ExportBuiltInColorProfilePanel&) {
                return std::filesystem::exists(sweep.app.Folder / "profile.icc");
            }));
        rows.push_back(
            {std::string("Pinned export panel, To clipboard") + (withTheKeys ? ", with the keys" : ", clicked"),
             [=](KeysRuleSweep& sweep) {
                 sweep.app.Workspace().TogglePanel(PanelType::ExportPanel, {});
                 ExportPanel* panel = nullptr;
                 // Its preview, once made, moves the buttons below it.
                 ASSERT_TRUE(WaitUntil([&] {
                     return (panel = TryFind<ExportPanel>(sweep.app.Window)) &&
                            panel->Modify().AreInitialDefaultsLoaded() && !panel->Modify().Preview().IsUpdating() &&
                            panel->Modify().Button(ExportModifySavingType::ExportToClipboard).isEnabled();
                 }));
                 panel->SetIsPinned(true, true);
                 QPushButton& button = panel->Modify().Button(ExportModifySavingType::ExportToClipboard);
                 const QSignalSpy completed(&panel->Modify(), &ExportModifyComponent::ExportCompleted);
                 sweep.Press(button, withTheKeys);
                 ASSERT_TRUE(WaitUntil([&] { return completed.size() == 1 && button.isEnabled(); }));
                 EXPECT_TRUE(panel->IsOpen());
             }});
        for (const QString tab : {"Copy", "Move"})
            rows.push_back(
                {"Pinned export panel, " + tab.toStdString() + (withTheKeys ? ", with the keys" : ", clicked"),
                 [=](KeysRuleSweep& sweep) {
                     auto& panel = sweep.app.OpenPanel<ExportPanel>(PanelType::ExportPanel);
                     panel.SetIsPinned(true, true);
                     Click(panel, tab);
                     Await(panel.WhenSubPanelShown());
                     ExportCopyMoveComponent& part = tab == "Copy" ? panel.Copy() : panel.Move();
                     const QSignalSpy completed(&part, &ExportCopyMoveComponent::ExportCompleted);
                     std::filesystem::create_directory(sweep.app.Folder / "into");
                     QPushButton& button = part.ExportButton();
                     ASSERT_TRUE(WaitUntil([&] { return button.isEnabled(); }));
                     sweep.Press(button, withTheKeys);
                     AnswerFilePicker(sweep.app.Folder / "into" / "img1.jpg");
                     ASSERT_TRUE(WaitUntil([&] { return completed.size() == 1 && button.isEnabled(); }));
                     EXPECT_TRUE(std::filesystem::exists(sweep.app.Folder / "into" / "img1.jpg"));
                     EXPECT_TRUE(panel.IsOpen());
                 }});
    }
    return rows;
}

std::vector<Row> EditRows() {
    std::vector<Row> rows;
    for (const bool withTheKeys : {false, true}) {
        const std::string how = withTheKeys ? ", with the keys" : ", with the mouse";
        rows.push_back(
            {"File info, a title cancelled" + how, [=](KeysRuleSweep& sweep) {
                 MediaInfoPanel& panel = sweep.OpenFileInfo();
                 MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                 Click(title.EditButton());
                 ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                 if (withTheKeys) {
                     PressKey(sweep.app.Window, Qt::Key_Tab);
                     ASSERT_EQ(sweep.Focus(), &title.CancelButton());
                     PressKey(sweep.app.Window, Qt::Key_Space);
                 } else {
                     Click(title.CancelButton());
                 }
                 ASSERT_TRUE(WaitUntil([&] { return !panel.ViewModel().EditInfo().IsEditing(MediaInfoField::Title); }));
             }});
    }
    rows.push_back({"File info, a title saved with Enter", [](KeysRuleSweep& sweep) {
                        MediaInfoPanel& panel = sweep.OpenFileInfo();
                        MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                        Click(title.EditButton());
                        ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                        qobject_cast<QPlainTextEdit*>(title.FocusTarget())->setPlainText("Bee");
                        PressKey(sweep.app.Window, Qt::Key_Return);
                        ASSERT_TRUE(WaitUntil([&] {
                            return !panel.ViewModel().EditInfo().IsEditing(MediaInfoField::Title) &&
                                   panel.ViewModel().FileInfo().Info().TitleString == "Bee";
                        }));
                    }});
    rows.push_back({"File info, a file renamed with F2 and Enter", [](KeysRuleSweep& sweep) {
                        PressKey(sweep.app.Window, Qt::Key_F2);
                        MediaInfoPanel* panel = nullptr;
                        ASSERT_TRUE(WaitUntil([&] {
                            return (panel = TryFind<MediaInfoPanel>(sweep.app.Window)) &&
                                   qobject_cast<QLineEdit*>(sweep.Focus());
                        }));
                        // Over the name, which is selected without its extension.
                        for (const QChar character : QString("renamed"))
                            QTest::sendKeyEvent(QTest::Click, sweep.app.Window.windowHandle(),
                                                Qt::Key(character.toUpper().unicode()), QString(character), {});
                        PressKey(sweep.app.Window, Qt::Key_Return);
                        ASSERT_TRUE(WaitUntil([&] {
                            return sweep.app.CurrentName() == "renamed.jpg" &&
                                   !panel->ViewModel().EditInfo().IsEditing(MediaInfoField::FileName);
                        })) << sweep.app.CurrentName().toStdString()
                            << " " << panel->ViewModel().EditInfo().IsEditing(MediaInfoField::FileName) << " "
                            << (sweep.app.Workspace().CurrentlyOpenDialog() ? "dialog" : "");
                    }});
    // The first click on a pencil opens its editor, which then has the keys.
    rows.push_back({"File info, the title pencil's first click",
                    [](KeysRuleSweep& sweep) {
                        MediaInfoPanel& panel = sweep.OpenFileInfo();
                        MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                        Click(title.EditButton());
                        ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                        PressKey(sweep.app.Window, Qt::Key_End);
                    },
                    Keys::Box});
    // Editing switched on with the panel's toggle, and the pencil clicked at once.
    for (const bool withTheKeys : {false, true})
        rows.push_back({std::string("File info, editing switched on") + (withTheKeys ? " with the keys" : "") +
                            " and the title pencil clicked",
                        [=](KeysRuleSweep& sweep) {
                            sweep.app.ChangeSettings([](SessionSettings& settings) {
                                settings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::ShowOffByDefault;
                            });
                            MediaInfoPanel& panel = sweep.OpenFileInfo();
                            sweep.Press(panel.EditToggle(), withTheKeys);
                            MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                            ASSERT_TRUE(WaitUntil([&] { return title.EditButton().isVisible(); }));
                            Click(title.EditButton());
                            ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                            PressKey(sweep.app.Window, Qt::Key_End);
                        },
                        Keys::Box});
    // The first edit's warning, answered with Space and followed at once by a letter, before the editor has opened:
    // the letter is the title's, and no shortcut's.
    rows.push_back({"File info, the first edit's warning answered with Space",
                    [](KeysRuleSweep& sweep) {
                        sweep.app.ChangeAppSettings(
                            [](AppSettings& settings) { settings.ShowEditMetadataWarningDialog = true; });
                        MediaInfoPanel& panel = sweep.OpenFileInfo();
                        MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                        Click(title.EditButton());
                        ASSERT_TRUE(WaitUntil([&] { return sweep.app.Workspace().CurrentlyOpenDialog(); }));
                        Settle();
                        QWindow* handle = sweep.app.Window.windowHandle();
                        QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_Space, ' ', {});
                        QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_F, 'f', {});
                        ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                        Settle();
                        auto& box = *qobject_cast<QPlainTextEdit*>(title.FocusTarget());
                        EXPECT_TRUE(box.toPlainText().endsWith("f")) << box.toPlainText().toStdString();
                        EXPECT_FALSE(sweep.app.Window.isFullScreen());
                        box.moveCursor(QTextCursor::End);
                    },
                    Keys::Box});
    return rows;
}

std::vector<Row> ChoiceRows() {
    std::vector<Row> rows;
    rows.push_back({"Settings, a theme chosen with the mouse",
                    [](KeysRuleSweep& sweep) {
                        auto& panel = sweep.app.OpenPanel<SettingsPanel>(PanelType::SettingsPanel);
                        sweep.ChooseWithTheMouse(sweep.ThemeBox(panel), "Light");
                    },
                    Keys::Window,
                    [](KeysRuleSweep& sweep) { EXPECT_EQ(sweep.ThemeBox(sweep.app.Window).currentText(), "Light"); }});
    rows.push_back(
        {"Settings, a check box clicked",
         [](KeysRuleSweep& sweep) {
             auto& panel = sweep.app.OpenPanel<SettingsPanel>(PanelType::SettingsPanel);
             auto& box = Find<QAbstractButton>(panel, "Loop from the last file to the first");
             Click(box);
             ASSERT_TRUE(box.isChecked());
         },
         Keys::Window,
         [](KeysRuleSweep& sweep) {
             EXPECT_TRUE(Find<QAbstractButton>(sweep.app.Window, "Loop from the last file to the first").isChecked());
         }});
    rows.push_back({"Effects, an effect's drop-down chosen with the mouse",
                    [](KeysRuleSweep& sweep) {
                        auto& panel = sweep.app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
                        Q_EMIT panel.AddMenu().AddEffectRequested(HighlightsAndShadowsEffectData::Create(), nullptr,
                                                                  SavedEffectSourceNone, false, false);
                        QComboBox* box = nullptr;
                        ASSERT_TRUE(WaitUntil([&] { return (box = TryFind<QComboBox>(panel, "Works in")); }));
                        sweep.chosen = box->itemText(box->count() - 1);
                        sweep.ChooseWithTheMouse(*box, sweep.chosen);
                    },
                    Keys::Window,
                    [](KeysRuleSweep& sweep) {
                        QComboBox* box = nullptr;
                        ASSERT_TRUE(
                            WaitUntil([&] { return (box = TryFind<QComboBox>(sweep.app.Window, "Works in")); }));
                        EXPECT_EQ(box->currentText(), sweep.chosen);
                    }});
    return rows;
}

/// Every panel, opened with its command and then clicked on its bare surface, or reached with Tab.
std::vector<Row> PanelRows() {
    const std::pair<const char*, PanelType> panels[] = {
        {"Welcome", PanelType::WelcomePanel},
        {"Help", PanelType::HelpPanel},
        {"Settings", PanelType::SettingsPanel},
        {"Quick access", PanelType::QuickAccessListPanel},
        {"File info", PanelType::MediaInfoPanel},
        {"Metadata", PanelType::MetadataDetailsPanel},
        {"Rotation", PanelType::RotationPanel},
        {"Export", PanelType::ExportPanel},
        {"Print setup", PanelType::PrintSetupPanel},
        {"Effects", PanelType::EffectsPanel},
        {"Image inspector", PanelType::ImageInspectorPanel},
        {"Base64", PanelType::ExportAsBase64Panel},
        {"Colour profile", PanelType::ExportBuiltInColorProfilePanel},
    };
    std::vector<Row> rows;
    for (const auto& [name, type] : panels) {
        rows.push_back({std::string(name) + " panel, its surface clicked", [type](KeysRuleSweep& sweep) {
                            auto& panel = sweep.app.OpenPanel<PanelBase>(type);
                            Click(panel, QPoint(panel.width() / 2, 4));
                        }});
        rows.push_back({std::string(name) + " panel, a button reached with Tab",
                        [type](KeysRuleSweep& sweep) {
                            auto& panel = sweep.app.OpenPanel<PanelBase>(type);
                            // The pin, on every panel's bar.
                            Find<QAbstractButton>(panel, "Pin panel").setFocus(Qt::TabFocusReason);
                        },
                        Keys::Button});
    }
    return rows;
}

std::vector<Row> FlyoutAndDialogRows() {
    std::vector<Row> rows;
    // The menus of the top bar, closed with Escape or with a click beside them.
    for (const QString menu : {"More", "View", "Zoom", "Tools"})
        for (const bool withEscape : {true, false})
            rows.push_back({menu.toStdString() + " menu, opened with the mouse and closed with " +
                                (withEscape ? "Escape" : "a click beside it"),
                            [=](KeysRuleSweep& sweep) {
                                Click(sweep.app.Window, menu);
                                ASSERT_TRUE(WaitUntil([&] { return sweep.IsCardShown(); }));
                                if (withEscape)
                                    PressKey(sweep.app.Window, Qt::Key_Escape);
                                else
                                    Click(sweep.app.Window, QPoint(8, sweep.app.Window.height() - 8));
                                ASSERT_TRUE(WaitUntil([&] { return !sweep.IsCardShown(); }));
                            }});
    rows.push_back({"Delete question, answered with Escape", [](KeysRuleSweep& sweep) {
                        PressKey(sweep.app.Window, Qt::Key_Delete);
                        ASSERT_TRUE(WaitUntil([&] { return sweep.app.Workspace().CurrentlyOpenDialog(); }));
                        Settle();
                        PressKey(sweep.app.Window, Qt::Key_Escape);
                        ASSERT_TRUE(WaitUntil([&] { return !sweep.app.Workspace().CurrentlyOpenDialog(); }));
                        EXPECT_TRUE(std::filesystem::exists(sweep.app.Folder / "img1.jpg"));
                    }});
    rows.push_back({"Delete question, answered No with the mouse, over the file info panel", [](KeysRuleSweep& sweep) {
                        sweep.OpenFileInfo();
                        PressKey(sweep.app.Window, Qt::Key_Delete);
                        DialogBase* question = nullptr;
                        ASSERT_TRUE(WaitUntil([&] {
                            return (question = dynamic_cast<DialogBase*>(sweep.app.Workspace().CurrentlyOpenDialog()));
                        }));
                        Settle();
                        Click(Find<QPushButton>(*question, "No"));
                        ASSERT_TRUE(WaitUntil([&] { return !sweep.app.Workspace().CurrentlyOpenDialog(); }));
                    }});
    return rows;
}

/// A flyout of a panel, opened with a click on its button and closed with Escape.
std::vector<Row> PanelFlyoutRows() {
    const std::tuple<const char*, PanelType, const char*> flyouts[] = {
        {"Effects", PanelType::EffectsPanel, "Add effect"},
        {"Export", PanelType::ExportPanel, "Profiles"},
    };
    std::vector<Row> rows;
    for (const auto& [name, type, button] : flyouts)
        rows.push_back({std::string(name) + " panel, " + button + " opened with the mouse and closed with Escape",
                        [type, button](KeysRuleSweep& sweep) {
                            auto& panel = sweep.app.OpenPanel<PanelBase>(type);
                            Click(Find<QAbstractButton>(panel, button));
                            ASSERT_TRUE(WaitUntil([&] { return sweep.IsCardShown(); }));
                            PressKey(sweep.app.Window, Qt::Key_Escape);
                            ASSERT_TRUE(WaitUntil([&] { return !sweep.IsCardShown(); }));
                        }});
    return rows;
}

std::vector<Row> AllRows() {
    std::vector<Row> rows;
    for (auto part : {JobRows(), EditRows(), ChoiceRows(), PanelRows(), PanelFlyoutRows(), FlyoutAndDialogRows()})
        std::ranges::move(part, std::back_inserter(rows));
    return rows;
}

std::string RowName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char c : info.param.Name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Window, KeysRuleSweep, testing::ValuesIn(AllRows()), RowName);

} // namespace
} // namespace Vistaloom::Testing
