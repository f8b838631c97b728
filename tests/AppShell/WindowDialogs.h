// The assembled window over three photos, as the tests of the whole window use it, and how each part of it is brought
// up as a user brings it up: panels, menus and flyouts opened with their buttons, and each dialog and question that the
// window can hold, raised by what raises it.
#pragma once

#include "AssembledPage.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/Flyouts/WindowLayer.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/ProgressRing.h"
#include "CoreDialogs/FileJobProgressDialog.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Effects/BuiltIn/HighlightsAndShadowsEffectData.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Export/ExportPanel.h"
#include "Panels/MediaInfo/ExportMetadataFrameChoiceDialog.h"
#include "Panels/MediaInfo/MediaInfoPanel.h"
#include "Panels/PrintSetup/PrintSetupPanel.h"
#include "Printing/PrintDialog.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Media/MetadataFixtures.h"
#include "Workspace/Window/FileJobFailuresDialog.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace Vistaloom::Testing {

/// The assembled window over three photos, with the helpers of the rows.
class SweepWindow {
public:
    using Files = std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;

    /// `beforeStart` sets up what the window finds as it starts, such as a store that it cannot read.
    SweepWindow(bool withAVideo, bool withACameraPhoto, bool withAColorProfile = false,
                const std::function<void()>& beforeStart = {}, QSize windowSize = {1100, 800})
        : app(windowSize) {
        if (beforeStart)
            beforeStart();
        app.ChangeAppSettings([](AppSettings& settings) {
            settings.ShowEditMetadataWarningDialog = false;
            settings.SavedSessionSettings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn;
            settings.SavedSessionSettings.EditMetadataSaveOption = EditMetadataSaveOption::SaveOnEnter;
        });
        if (withAVideo)
            MakeVideo(app.Folder / "img0.mp4", {.Seconds = 2});
        const std::string photo = MakeJpeg();
        for (const char* name : {"img1.jpg", "img2.jpg", "img3.jpg"})
            app.Folder.Write(name, photo);
        if (withACameraPhoto)
            std::ofstream(app.Folder / "img1.jpg", std::ios::binary | std::ios::trunc) << CameraJpeg();
        if (withAColorProfile)
            app.Folder.Write("img1.jpg", MakeJpeg({.IccProfile = ColorProfile::Srgb()->IccBytes()}));
        app.Open("img1.jpg");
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
    /// A dialog that a row made as a job makes it, and its showing, kept until the window goes.
    std::vector<std::shared_ptr<void>> kept;

    ~SweepWindow() {
        while (!kept.empty())
            kept.pop_back();
    }

    /// Keeps `made` until the window goes.
    template <class Made>
    Made& Keep(std::shared_ptr<Made> made) {
        kept.push_back(made);
        return *made;
    }
};

/// The card that is open now: a menu, a flyout or a dialog.
inline QWidget& OpenCard(SweepWindow& sweep) {
    WindowLayer* card = nullptr;
    if (!WaitUntil([&] {
            for (WindowLayer* each : sweep.app.Window.findChildren<WindowLayer*>())
                if (each->isVisible())
                    card = each;
            return card != nullptr;
        }))
        throw std::runtime_error("No card opened.");
    Settle();
    return *card;
}

template <class Widget>
Widget& AwaitShown(SweepWindow& sweep, const char* what) {
    Widget* widget = nullptr;
    if (!WaitUntil([&] { return (widget = TryFind<Widget>(sweep.app.Window)) && widget->isVisible(); }))
        throw std::runtime_error(std::string(what) + " did not show.");
    Settle();
    return *widget;
}

/// The export panel, once its preview, which moves the controls below it as it comes, is made.
inline ExportPanel& OpenExport(SweepWindow& sweep) {
    auto& panel = sweep.app.OpenPanel<ExportPanel>(PanelType::ExportPanel);
    if (!WaitUntil([&] { return panel.Modify().AreInitialDefaultsLoaded() && !panel.Modify().Preview().IsUpdating(); }))
        throw std::runtime_error("The export preview did not come.");
    Settle();
    return panel;
}

inline std::function<QWidget&(SweepWindow&)> PanelOf(PanelType type) {
    if (type == PanelType::ExportPanel)
        return [](SweepWindow& sweep) -> QWidget& { return OpenExport(sweep); };
    return [type](SweepWindow& sweep) -> QWidget& { return sweep.app.OpenPanel<PanelBase>(type); };
}

/// A menu or flyout opened with a click on its button, which `open` shows first.
inline std::function<QWidget&(SweepWindow&)> CardOf(QString button, std::function<QWidget&(SweepWindow&)> open = {}) {
    return [=](SweepWindow& sweep) -> QWidget& {
        QWidget& root = open ? open(sweep) : sweep.app.Window;
        Click(Find<QAbstractButton>(root, button));
        return OpenCard(sweep);
    };
}

/// The effects panel, over a file with an effect.
inline QWidget& OpenEffectsWithAnEffect(SweepWindow& sweep) {
    auto& panel = sweep.app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
    Q_EMIT panel.AddMenu().AddEffectRequested(HighlightsAndShadowsEffectData::Create(), nullptr, SavedEffectSourceNone,
                                              false, false);
    if (!WaitUntil([&] { return TryFind<QComboBox>(panel, "Works in"); }))
        throw std::runtime_error("The effect did not show.");
    Settle();
    return panel;
}

/// The sub-menu that the row `row` of the open card opens.
inline std::function<QWidget&(SweepWindow&)> SubCardOf(QString row, std::function<QWidget&(SweepWindow&)> open) {
    return [=](SweepWindow& sweep) -> QWidget& {
        QWidget& card = open(sweep);
        Click(Find<MenuRow>(card, row));
        WindowLayer* sub = nullptr;
        if (!WaitUntil([&] {
                for (WindowLayer* each : sweep.app.Window.findChildren<WindowLayer*>())
                    if (each->isVisible() && each != &card && !each->isAncestorOf(&card))
                        sub = each;
                return sub != nullptr;
            }))
            throw std::runtime_error("No sub-menu opened.");
        // A list that is still being read stands in a ring for its rows.
        const auto isLoading = [&] {
            return std::ranges::any_of(sub->findChildren<ProgressRing*>(),
                                       [](const ProgressRing* ring) { return ring->isVisible(); });
        };
        if (!WaitUntil([&] { return !isLoading(); }))
            throw std::runtime_error("The sub-menu did not load.");
        Settle();
        return *sub;
    };
}

/// The export panel over the three photos, selected in the grid: its preview pages through them, and it lists them.
inline QWidget& OpenExportOfThree(SweepWindow& sweep) {
    PressKey(sweep.app.Window, Qt::Key_G);
    if (!WaitUntil([&] { return sweep.app.Session().FilesOrdered().size() == 3; }))
        throw std::runtime_error("The grid did not list the photos.");
    const CustomFileList all = sweep.app.Session().FilesOrdered();
    sweep.app.Session().Selection().SetSelectedFiles(all, all.front());
    return OpenExport(sweep);
}

/// The effects panel, opened again if a question closed it.
inline EffectsPanel& ShownEffects(SweepWindow& sweep) {
    if (auto* panel = TryFind<EffectsPanel>(sweep.app.Window))
        return *panel;
    return sweep.app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
}

/// The menu of the saved groups, through "Add effect", with the group "Warm" saved; as it is if a question left it
/// open.
inline QWidget& OpenSavedGroups(SweepWindow& sweep) {
    if (SavedEffectsManager::AppManager().GetSavedEffectList().empty() &&
        Await(SavedEffectsManager::AppManager().AddSavedEffect(SavedGroup("Warm"))).Change != SavedEffectsChange::Saved)
        throw std::runtime_error("The group was not saved.");
    if (QWidget& open = ShownEffects(sweep).AddMenu().SavedEffectsMenu(); open.isVisible())
        return open;
    return SubCardOf("My effect groups",
                     CardOf("Add effect", [](SweepWindow& sweep) -> QWidget& { return ShownEffects(sweep); }))(sweep);
}

/// The effects panel's own menu of actions, beside "Add effect", rather than a card's.
inline void ClickPanelAction(SweepWindow& sweep, const QString& row) {
    EffectsPanel& panel = ShownEffects(sweep);
    for (IconButton* more : panel.findChildren<IconButton*>())
        if (more->isVisible() && NameOf(*more) == "More actions" && !panel.List().isAncestorOf(more)) {
            Click(*more);
            Click(OpenCard(sweep), row);
            return;
        }
    throw std::runtime_error("The panel has no menu of actions.");
}

/// The dialog that `ask` raises, once it shows.
inline std::function<QWidget&(SweepWindow&)> DialogOf(std::function<void(SweepWindow&)> ask) {
    return [ask](SweepWindow& sweep) -> QWidget& {
        ask(sweep);
        QWidget* dialog = nullptr;
        if (!WaitUntil([&] { return (dialog = sweep.app.Workspace().CurrentlyOpenDialog()) && dialog->isVisible(); }))
            throw std::runtime_error("The dialog did not show.");
        Settle();
        return *dialog;
    };
}

/// The row `row` of the card that the button `button` of what `open` shows opens, clicked.
inline std::function<void(SweepWindow&)> MenuRowOf(std::function<QWidget&(SweepWindow&)> open, QString button,
                                                   QString row) {
    return [=](SweepWindow& sweep) {
        Click(Find<QAbstractButton>(open(sweep), button));
        Click(OpenCard(sweep), row);
    };
}

/// A dialog or question of the window, raised as a user raises it. `Ask` returns once it is asked: the dialog may still
/// be on its way, and what it reads or works out after it shows comes later; `HasItsContent` tells that it has come.
struct AskedDialog {
    std::string Name;
    std::function<void(SweepWindow&)> Ask;
    std::function<bool(QWidget&)> HasItsContent = {};
};

inline void PrintTo(const AskedDialog& dialog, std::ostream* stream) {
    *stream << dialog.Name;
}

/// A file job's progress dialog over five files, as a job shows it: what it is at comes once the job has begun.
inline FileJobProgressDialog& ShowProgressOfAJob(SweepWindow& sweep) {
    auto& dialog = sweep.Keep(std::make_shared<FileJobProgressDialog>(&sweep.app.Workspace()));
    sweep.Keep(std::make_shared<Task<>>(dialog.ShowProgress()));
    dialog.SetTotalFiles(5);
    return dialog;
}

/// Every dialog and question that the window holds as its open dialog: those that a user raises from the window over
/// three photos, and those that a job or an edit makes, made as they make them.
inline std::vector<AskedDialog> AskedDialogs() {
    const auto exportPanel = [](SweepWindow& sweep) -> QWidget& { return OpenExport(sweep); };
    const auto window = [](SweepWindow& sweep) -> QWidget& { return sweep.app.Window; };
    return {
        {"Zoom to size dialog", [](SweepWindow& sweep) { Click(CardOf("Zoom")(sweep), "Size\u2026"); }},
        {"Save group dialog",
         [](SweepWindow& sweep) {
             Click(OpenSavedGroups(sweep), "Warm");
             EffectsPanel& panel = ShownEffects(sweep);
             ASSERT_TRUE(WaitUntil([&] { return panel.List().CardCount() == 1; }));
             Settle();
             // As its menu's "Save to my effects" does.
             qobject_cast<GroupedEffectComponent*>(panel.List().Cards().front())->Save();
         }},
        {"Save export profile dialog", MenuRowOf(exportPanel, "Profiles", "Save to the list\u2026")},
        {"Names of exported files dialog",
         MenuRowOf(
             [](SweepWindow& sweep) -> QWidget& {
                 // Renaming is offered where several files go into a folder.
                 auto& panel = static_cast<ExportPanel&>(OpenExportOfThree(sweep));
                 Click(panel, "Copy");
                 Await(panel.WhenSubPanelShown());
                 // On already when the dialog opens again.
                 if (auto& rename = Find<QCheckBox>(panel, "Rename the exported files"); !rename.isChecked())
                     Click(rename);
                 Settle();
                 return panel;
             },
             "Defaults", "Edit the default\u2026")},
        {"Shortcut editor",
         [](SweepWindow& sweep) {
             sweep.app.Workspace().UI().OpenViewDialog(ViewDialogType::KeyboardShortcutsEditDialog, {});
         }},
        // Its printers join the list, and its page is laid out and drawn, after it shows.
        {"Print preview",
         [](SweepWindow& sweep) { Click(sweep.app.OpenPanel<PrintSetupPanel>(PanelType::PrintSetupPanel).OkButton()); },
         [](QWidget& dialog) {
             const auto* print = qobject_cast<PrintDialog*>(&dialog);
             return print && !print->Destinations().empty() && print->ShownPageLayout();
         }},
        {"Delete question", [](SweepWindow& sweep) { PressKey(sweep.app.Window, Qt::Key_Delete); }},
        {"Remove all effects question",
         [](SweepWindow& sweep) {
             OpenEffectsWithAnEffect(sweep);
             ClickPanelAction(sweep, "Remove all effects");
         }},
        {"Clear the list question", MenuRowOf(window, "Tools", "Clear list")},
        {"Display information dialog",
         [](SweepWindow& sweep) {
             Click(sweep.app.OpenPanel<PanelBase>(PanelType::ImageInspectorPanel), "Display information");
         }},
        {"Select files question",
         [](SweepWindow& sweep) {
             Click(sweep.app.Window, "Files");
             AnswerFilePicker(sweep.app.Folder / "img2.jpg");
         }},
        {"Progress of a file job",
         [](SweepWindow& sweep) {
             FileJobProgressDialog& dialog = ShowProgressOfAJob(sweep);
             QTimer::singleShot(0, &dialog, [&dialog] {
                 dialog.SetCurrentFileIndex(1);
                 dialog.SetCurrentFileInputName("/home/ann/Pictures/the holiday by the sea/img2.jpg");
                 dialog.SetCurrentFileOutputName("/home/ann/Pictures/the holiday by the sea/copies/img2.jpg");
                 dialog.SetWaitingText("Waiting for the disk to answer");
             });
         },
         [](QWidget& dialog) { return static_cast<FileJobProgressDialog&>(dialog).CurrentFileIndex() == 1; }},
        {"Question of a file job",
         [](SweepWindow& sweep) {
             FileJobProgressDialog& dialog = ShowProgressOfAJob(sweep);
             QTimer::singleShot(0, &dialog, [&sweep, &dialog] {
                 dialog.SetCurrentFileOutputName("/home/ann/Pictures/the holiday by the sea/copies/img2.jpg");
                 sweep.Keep(std::make_shared<Task<ExportFileExistsOption>>(dialog.PromptOverwriteFile()));
             });
         },
         [](QWidget& dialog) { return static_cast<FileJobProgressDialog&>(dialog).PendingPrompt().has_value(); }},
        {"Failures of a file job",
         [](SweepWindow& sweep) {
             std::vector<FileJobFailureSection> sections{{"Some of the files were not copied:", {}}};
             for (const QString file : {"img2.jpg", "img3.jpg"})
                 sections[0].Failures.push_back(
                     {QString("Failed to create the output file %1. The folder is read-only.").arg(file), file});
             auto& end = sweep.Keep(std::make_shared<FileJobFailuresDialog>(&sweep.app.Workspace(), "The copy ended",
                                                                            sections, "failures.txt"));
             sweep.Keep(std::make_shared<Task<>>(end.Show()));
         }},
        {"Metadata frame choice",
         [](SweepWindow& sweep) {
             auto& choice = sweep.Keep(std::make_shared<ExportMetadataFrameChoiceDialog>(&sweep.app.Workspace()));
             choice.SetCurrentFrameIndex(2);
             choice.SetFrameCount(5);
             choice.SetCanWriteContainerMetadata(true);
             sweep.Keep(std::make_shared<Task<>>(choice.ShowChoice()));
         }},
    };
}

} // namespace Vistaloom::Testing
