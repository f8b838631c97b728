/*
 * Shows the menu of stored export profiles and carries out its commands: loading, renaming,
 * reordering, deleting, importing, exporting and choosing a default. Open() subscribes to the
 * store and the settings, and their signals lead to UpdateControls(), which refreshes the notices
 * and, when asked, rebuilds the rows; Close() ends the subscriptions. Changes go to the store
 * first and are then written through ExportProfileHelperWithUI, while loading options and setting
 * the default are left to listeners through signals. The rows, shownProfiles and the rows known to
 * rowsDrag must stay in the same order, since a drag reports row indexes. Coroutines that touch
 * members after waiting check a QPointer first, as the menu may be gone by then.
 */
#include "ExportPrintCommonComponents/ExportProfilesMenu.h"

#include "CoreComponents/Flyouts/FlyoutListDrag.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/PlainText.h"
#include "CoreComponents/RenameBox.h"
#include "CoreDialogs/AppDataLoadErrorControl.h"
#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportPrintCommonComponents/ExportProfileDialogs.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QVBoxLayout>

#include <utility>

namespace Vistaloom {

namespace {

ExportProfilesManager& Store() {
    return ExportProfilesManager::AppManager();
}

} // namespace

ExportProfilesMenu::ExportProfilesMenu(CombinedWorkspace& workspace, QWidget* parent)
    : FlyoutMenu(parent),
      workspace(workspace),
      loadMenu(new FlyoutMenu),
      loadError(new AppDataLoadErrorControl),
      rowsBox(new QWidget),
      rows(new QVBoxLayout(rowsBox)),
      // A row being renamed stays where it is.
      rowsDrag(new FlyoutListDrag(
          [this](int index) {
              return index < static_cast<int>(shownProfiles.size()) && !FindRename(shownProfiles[index]);
          },
          this)) {
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The indexes count the rows on show, not entries of the store, because null entries get no
    // row. For a store list of A, null, B, row 1 is B, so the store is given the profiles and not
    // the numbers.
    connect(rowsDrag, &FlyoutListDrag::MoveRequested, this, [this](int from, int to, bool after) {
        if (from >= static_cast<int>(shownProfiles.size()) || to >= static_cast<int>(shownProfiles.size()))
            return;
        // The member is written as this->workspace because the constructor's parameter of the same
        // name hides it, and the lambda captures just this.
        if (Store().ReorderExportProfile(shownProfiles[from], shownProfiles[to], after))
            ExportProfileHelperWithUI::SaveExportProfilesOrShowError(&this->workspace);
        else
            WarnIfBlocked();
    });

    loadMenu->AddCommand("file-earmark-arrow-up"_icon, "From a file\u2026", [this] { LoadFromFile(); });
    loadErrorLine = loadMenu->AddControl(loadError);
    unsavedLabel = new Label({}, TextRole::Error);
    unsavedLine = loadMenu->AddControl(unsavedLabel);
    loadMenu->AddSeparator();
    loadMenu->AddRow(rowsBox);
    loadMenu->AddSeparator();
    auto* listMenu = new FlyoutMenu;
    listMenu->AddCommand("box-arrow-in-down"_icon, "Import a list\u2026", [this] { ImportList(); });
    exportListRow = listMenu->AddCommand("box-arrow-up"_icon, "Export the list\u2026", [this] { ExportList(); });
    clearListRow = listMenu->AddCommand("trash"_icon, "Clear the list\u2026", [this] { ClearList(); });
    loadMenu->AddSubMenu("list-ul"_icon, "List of profiles", listMenu);

    AddSubMenu("folder2-open"_icon, "Load", loadMenu);
    // This command and those below close the menu before emitting, so the cursor and key blocks
    // are released by the time a listener acts.
    AddCommand("save"_icon, "Save to the list\u2026", [this] {
        Close();
        Q_EMIT SaveCurrentExportProfileToListRequested();
    });
    AddCommand("file-earmark-arrow-down"_icon, "Save to a file\u2026", [this] {
        Close();
        Q_EMIT SaveCurrentExportProfileToFileRequested();
    });
    AddSeparator();
    loadDefaultRow = AddCommand("star"_icon, "Load the default profile", [this] { LoadDefault(); });
    // A null profile stands for having no default.
    clearDefaultRow = AddCommand("x-lg"_icon, "Have no default profile", [this] {
        Close();
        Q_EMIT SetExportProfileAsDefaultRequested(nullptr);
    });
    AddCommand("star-fill"_icon, "Make these options the default", [this] {
        Close();
        Q_EMIT SetCurrentExportProfileAsDefaultRequested();
    });
    // Null with the source None asks for the factory options; LoadDefault() emits the same pair
    // when it finds no profile.
    AddCommand("arrow-counterclockwise"_icon, "Load the factory options", [this] {
        Close();
        Q_EMIT LoadExportProfileRequested(nullptr, ExportProfileSource::None);
    });

    connect(loadError, &AppDataLoadErrorControl::RetryLoadRequested, this, [this] { RetryLoad(); });
    connect(loadError, &AppDataLoadErrorControl::ForceEnableRequested, this, [this] { ForceEnable(); });
}

ExportProfilesMenu::~ExportProfilesMenu() = default;

// A second call while open does nothing, which keeps the signals from being connected twice.
void ExportProfilesMenu::Open() {
    if (isOpen)
        return;
    // Set before the controls are updated, because UpdateControls() returns at once while the menu
    // counts as closed.
    isOpen = true;
    // True rebuilds the rows, for signals that can change what the list holds or whether it is
    // available. Unsaved changes and settings affect just the notices and the default's commands,
    // so the rows are left alone.
    followed << connect(&Store(), &ExportProfilesManager::ExportProfileListChanged, this,
                        [this] { UpdateControls(true); })
             << connect(&Store(), &JsonStore::IsSavingBlockedChanged, this, [this] { UpdateControls(true); })
             << connect(&Store(), &JsonStore::UnsavedChangesChanged, this, [this] { UpdateControls(false); })
             << connect(&Store(), &JsonStore::Loaded, this, [this] { UpdateControls(true); })
             << connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, this,
                        [this] { UpdateControls(false); });
    // Both blocks are held until Close() disposes of them, so a way of dismissing the menu that
    // skipped Close() would leave them in force.
    cursorBlock = workspace.BlockAutoHideCursor();
    keyBlock = workspace.BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::AllExceptAltFunction);
    UpdateControls(true);
}

// Works once per Open(): later calls return at the guard and do not emit Closed again. Names still
// being edited are dropped with the renames, not saved.
void ExportProfilesMenu::Close() {
    if (!isOpen)
        return;
    isOpen = false;
    for (const auto& connection : std::exchange(followed, {}))
        disconnect(connection);
    cursorBlock.Dispose();
    keyBlock.Dispose();
    renames.clear();
    Q_EMIT Closed();
}

// Hides the flyout around the load menu together with its parents, which Close() alone does not
// do. If the hiding has already led to Close(), the call at the end finds the menu closed and does
// nothing.
void ExportProfilesMenu::CloseAll() {
    if (CustomFlyout* flyout = CustomFlyout::Containing(loadMenu))
        flyout->HideWithParents();
    Close();
}

void ExportProfilesMenu::UpdateControls(bool updateExportProfileList) {
    if (!isOpen)
        return;
    loadError->SetMessage(Store().BlockedFileNotice());
    loadErrorLine->setVisible(Store().IsSavingBlocked());
    unsavedLabel->setText(Store().UnsavedChangesNotice());
    unsavedLine->setVisible(Store().HasUnsavedChanges());
    if (updateExportProfileList)
        UpdateExportProfiles();
    // The default is kept in the settings as a name; an empty one means that there is none, and
    // both commands for it are then disabled.
    const QString name = workspace.SettingsManager().SavedAppSettings().DefaultExportProfile;
    loadDefaultRow->setEnabled(!name.isEmpty());
    clearDefaultRow->setEnabled(!name.isEmpty());
    loadDefaultRow->SetLabel(name.isEmpty() ? QString("Load the default profile")
                                            : QStringLiteral("Load the default profile, %1").arg(name));
}

// Redraws the rows from the store's current list. It waits only for a store that has neither
// loaded nor been blocked; a blocked one is drawn with what it has. After that wait nothing
// suspends, so the rows, shownProfiles and rowsDrag change together.
Task<> ExportProfilesMenu::UpdateExportProfiles() {
    if (!Store().HasLoaded() && !Store().IsSavingBlocked())
        co_await Store().EnsureLoaded();
    const ExportProfileList list = Store().GetExportProfileList();
    // A name being changed belongs to its profile, wherever that moves; it ends with the profile.
    std::erase_if(renames,
                  [&list](const Rename& rename) { return std::ranges::find(list, rename.Profile) == list.end(); });
    // Later: the key or click that changed the list may still be running in one of the rows.
    rowsDrag->Clear();
    shownProfiles.clear();
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The widget is hidden at once because deleteLater() leaves it alive until control is back in
    // the event loop.
    while (QLayoutItem* item = rows->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const auto& profile : list)
        if (profile) {
            // Row, drag entry and shownProfiles entry are added in one step and null profiles are
            // skipped in all three, which keeps their indexes equal.
            QWidget* row = MakeRow(profile);
            rows->addWidget(row);
            rowsDrag->AddRow(*row);
            shownProfiles.push_back(profile);
            // After the row shows, which its layout leaves for later: a box given the focus while still hidden loses
            // it to any other widget that takes the focus before then.
            if (auto* box = row->findChild<RenameBox*>())
                QMetaObject::invokeMethod(box, [box] { box->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        }
    rowsBox->setVisible(!list.empty());
    exportListRow->setEnabled(!list.empty());
    clearListRow->setEnabled(!list.empty());
}

// Matches by pointer, so a changed clone of a profile does not inherit its rename. The result
// points into the renames vector and is good only until that changes, which is why handlers look
// it up again instead of keeping it.
ExportProfilesMenu::Rename* ExportProfilesMenu::FindRename(const ExportProfilePtr& profile) {
    const auto found = std::ranges::find(renames, profile, &Rename::Profile);
    return found != renames.end() ? &*found : nullptr;
}

// Builds one of two rows: a name box with save and cancel while the profile is being renamed,
// otherwise the name with a button for more actions. The handlers capture the profile by value, so
// they keep it alive for as long as the row exists.
QWidget* ExportProfilesMenu::MakeRow(const ExportProfilePtr& profile) {
    auto* row = new QWidget;
    if (Rename* rename = FindRename(profile)) {
        auto* box = new RenameBox;
        box->setAccessibleName("Name");
        box->setText(rename->NewName);
        // The flag is cleared as it is read, so the text is selected when the rename begins; a
        // later redraw does not select it again, which would let the next key wipe what was typed.
        if (std::exchange(rename->IsStarting, false))
            box->selectAll();
        // What is typed stays with the profile while the list is redrawn.
        connect(box, &QLineEdit::textEdited, this, [this, profile](const QString& text) {
            if (Rename* found = FindRename(profile))
                found->NewName = text;
        });
        auto* save = new IconButton("check-lg"_icon, "Save the name");
        auto* cancel = new IconButton("x-lg"_icon, "Cancel");
        // Enter and the button take the name still being typed.
        const auto saveName = [this, profile, box] { SaveRename(profile, box->text()); };
        box->Saved = saveName;
        connect(save, &QAbstractButton::clicked, this, saveName);
        connect(cancel, &QAbstractButton::clicked, this, [this, profile] { EndRename(profile); });
        row->setLayout(Row({Stretch{box}, save, cancel}));
        return row;
    }

    auto* name = new MenuRow(Icon{}, profile->DisplayName());
    connect(name, &QAbstractButton::clicked, this, [this, profile] {
        CloseAll();
        Q_EMIT LoadExportProfileRequested(profile, ExportProfileSource::FromExportProfileList);
    });
    auto* more = new IconButton("three-dots"_icon, "More actions");
    auto* actions = new FlyoutMenu;
    CustomFlyout* actionsFlyout = actions->MakeFlyout(more);
    auto* renameRow = new MenuRow("pencil"_icon, "Rename");
    // The flyout is hidden first because StartRename() redraws the list, and that disposes of this
    // row with its button. The menu itself stays open, so the name box can appear in the row's
    // place.
    connect(renameRow, &QAbstractButton::clicked, this, [this, profile, actionsFlyout] {
        actionsFlyout->Hide();
        StartRename(profile);
    });
    actions->AddRow(renameRow);
    actions->AddCommand("file-earmark-arrow-down"_icon, "Save to a file\u2026", [this, profile] {
        CloseAll();
        ExportProfileHelperWithUI::SaveExportProfileToFile(profile, &workspace, window());
    });
    actions->AddCommand("star"_icon, "Make it the default", [this, profile] {
        CloseAll();
        Q_EMIT SetExportProfileAsDefaultRequested(profile);
    });
    auto* deleteRow = new MenuRow("trash"_icon, "Delete");
    // Hides just the actions, keeping the menu and the button, at which the confirmation is shown.
    connect(deleteRow, &QAbstractButton::clicked, this, [this, profile, actionsFlyout, more] {
        actionsFlyout->Hide();
        Delete(profile, more);
    });
    actions->AddRow(deleteRow);
    connect(more, &QAbstractButton::clicked, this, [more, actionsFlyout] { actionsFlyout->ShowAt(*more); });
    row->setLayout(Row({Stretch{name}, more}));
    return row;
}

// Starting again on a profile already being renamed changes nothing, so the name typed so far is
// kept.
void ExportProfilesMenu::StartRename(const ExportProfilePtr& profile) {
    if (!FindRename(profile)) {
        renames.push_back({profile, profile->DisplayName()});
        UpdateExportProfiles();
    }
}

// Redraws only if a rename was really removed, so ending one twice is harmless.
void ExportProfilesMenu::EndRename(const ExportProfilePtr& profile) {
    if (std::erase_if(renames, [&profile](const Rename& rename) { return rename.Profile == profile; }) > 0)
        UpdateExportProfiles();
}

// Takes copies of both arguments, since EndRename() redraws the list and so disposes of the row
// whose box and handler supplied them, while this coroutine goes on.
Task<> ExportProfilesMenu::SaveRename(ExportProfilePtr profile, QString newName) {
    EndRename(profile);
    // An empty or unchanged name just ends the rename. The box started from DisplayName() but the
    // comparison is with Name, so where the two differ, confirming the text as shown stores it as
    // the name.
    if (newName.isEmpty() || newName == profile->Name)
        co_return;
    // The change is made on a clone, so the stored profile keeps its old name if the user refuses
    // to replace another of the new name.
    auto renamed = profile->Clone();
    // As typed: a name is the user's own text.
    renamed->Name = newName;
    co_await ExportProfileHelperWithUI::SaveExportProfile(renamed, profile, &workspace, this);
}

Task<> ExportProfilesMenu::Delete(ExportProfilePtr profile, QWidget* target) {
    const QPointer<ExportProfilesMenu> self(this);
    if (workspace.SettingsManager().SavedAppSettings().ShowDeleteExportProfileWarningDialog) {
        CustomConfirmDialog confirm(&workspace);
        confirm.SetTitle("Warning");
        confirm.SetMessage("Are you sure you want to delete the export profile " + Isolated(profile->DisplayName()) +
                           "?");
        confirm.SetShowDoNotShowAgainOption(true);
        confirm.MakeNoTheDefault();
        co_await confirm.Show(true, target);
        // The menu is checked first, because the lines below reach the settings through a member.
        if (!self || !confirm.Result())
            co_return;
        // Reached only after a yes, so ticking the box and answering no leaves the warning on. The
        // settings are changed in a copy, with one field altered, and saved whole.
        if (confirm.DoNotShowAgainResult()) {
            AppSettings settings = workspace.SettingsManager().CloneSettings();
            settings.ShowDeleteExportProfileWarningDialog = false;
            workspace.SettingsManager().SaveSettings(std::move(settings));
        }
    }
    // A refusal by the store ends here, so nothing is written; the warning follows if the store is
    // blocked.
    if (!Store().RemoveExportProfile(profile)) {
        WarnIfBlocked();
        co_return;
    }
    co_await ExportProfileHelperWithUI::SaveExportProfilesOrShowError(&workspace);
}

void ExportProfilesMenu::WarnIfBlocked() {
    if (Store().IsSavingBlocked())
        ExportProfileHelperWithUI::ShowExportProfileListDisabledByLoadErrorWarning(&workspace);
}

Task<> ExportProfilesMenu::LoadDefault() {
    Close();
    const QPointer<ExportProfilesMenu> self(this);
    // The default is found by its name in the list, so the list is read only once it has loaded.
    co_await Store().EnsureLoaded();
    if (!self)
        co_return;
    const QString name = workspace.SettingsManager().SavedAppSettings().DefaultExportProfile;
    // The name may belong to no stored profile, for instance after that profile was deleted. The
    // listener then gets null with the source None, as it does for the factory options.
    const ExportProfilePtr profile = Store().FindExportProfileByName(name);
    Q_EMIT LoadExportProfileRequested(profile,
                                      profile ? ExportProfileSource::FromExportProfileList : ExportProfileSource::None);
}

Task<> ExportProfilesMenu::LoadFromFile() {
    Close();
    const QPointer<ExportProfilesMenu> self(this);
    const auto loaded = co_await ExportProfileHelperWithUI::LoadExportProfileFromFile(window());
    if (!self)
        co_return;
    // A cancelled picker also takes the other branch, where the helper shows nothing for it.
    if (loaded.ResultType == LoadExportProfileFromFileResultType::Success)
        Q_EMIT LoadExportProfileRequested(loaded.Result, ExportProfileSource::FromFile);
    else
        co_await ExportProfileHelperWithUI::ShowErrorMessageForLoadExportProfileResult(&workspace, loaded.ResultType);
}

Task<> ExportProfilesMenu::ImportList() {
    Close();
    const QPointer<ExportProfilesMenu> self(this);
    co_await Store().EnsureLoaded();
    auto loaded = co_await ExportProfileHelperWithUI::LoadExportProfileListFromFile(window());
    if (!self)
        co_return;
    // Checked before the options dialog, so the user is asked how to import only when there is a
    // list that was read.
    if (loaded.ResultType != LoadExportProfileFromFileResultType::Success) {
        co_await ExportProfileHelperWithUI::ShowErrorMessageForLoadExportProfileResult(&workspace, loaded.ResultType);
        co_return;
    }
    // Created at the first import and then reused, as it is the dialog that remembers the last
    // choice.
    if (!importOptionsDialog)
        importOptionsDialog = std::make_unique<ImportExportProfileListOptionsDialog>(&workspace);
    co_await importOptionsDialog->Show(true, nullptr);
    if (!self || !importOptionsDialog->Result())
        co_return;
    ExportProfileList imported = std::move(loaded.Result);
    // Null entries go first, because the names of the rest are read through their pointers below.
    std::erase(imported, nullptr);
    bool isStored = false;
    // An empty import is still passed on when replacing, so the store is asked to hold an empty
    // list; when adding, it ends the import with nothing to do.
    if (importOptionsDialog->ReplaceCurrentList()) {
        isStored = Store().ReplaceExportProfileList(std::move(imported));
    } else {
        if (imported.empty())
            co_return;
        // Imported names that are taken get a number, so that every stored profile can be told by its name.
        std::vector<QString> existing;
        for (const auto& profile : Store().GetExportProfileList())
            existing.push_back(profile->Name);
        // Gives one name for each imported profile, in the same order. With "Web" stored and "Web"
        // and "Print" imported, the first comes back changed and is cloned under its new name,
        // while "Print" keeps its name and its object.
        const std::vector<QString> names = GetUniqueExportProfileNames(existing, imported);
        for (std::size_t i = 0; i < imported.size(); ++i)
            if (names[i] != imported[i]->Name) {
                auto renamed = imported[i]->Clone();
                renamed->Name = names[i];
                imported[i] = std::move(renamed);
            }
        isStored = Store().AddExportProfileList(std::move(imported));
    }
    if (!isStored)
        WarnIfBlocked();
    co_await ExportProfileHelperWithUI::SaveExportProfilesOrShowError(&workspace);
}

Task<> ExportProfilesMenu::ExportList() {
    Close();
    co_await Store().EnsureLoaded();
    // The list is taken after the wait above, so a store that was still loading is exported with
    // its profiles.
    co_await ExportProfileHelperWithUI::SaveExportProfileListToFile(Store().GetExportProfileList(), &workspace,
                                                                    window());
}

Task<> ExportProfilesMenu::ClearList() {
    Close();
    const QPointer<ExportProfilesMenu> self(this);
    co_await Store().EnsureLoaded();
    // An empty list needs no clearing, so the user is not asked.
    if (Store().GetExportProfileList().empty() || !self)
        co_return;
    // Asked at each clearing, with No as the default; unlike the warning in Delete(), this one
    // offers no way to turn it off.
    CustomConfirmDialog confirm(&workspace);
    confirm.SetTitle("Warning");
    confirm.SetMessage("Are you sure you want to clear the export profiles list?");
    confirm.MakeNoTheDefault();
    co_await confirm.Show(true);
    if (!self || !confirm.Result())
        co_return;
    if (!Store().ClearExportProfileList()) {
        WarnIfBlocked();
        co_return;
    }
    co_await ExportProfileHelperWithUI::SaveExportProfilesOrShowError(&workspace);
}

Task<> ExportProfilesMenu::RetryLoad() {
    const QPointer<ExportProfilesMenu> self(this);
    // The buttons stay disabled while the attempt runs, so a second one cannot be started from
    // them. The notice itself is hidden by UpdateControls(), which the store's signals call while
    // the menu is open.
    loadError->SetAreButtonsDisabled(true);
    co_await Store().TryUnblock();
    if (self)
        loadError->SetAreButtonsDisabled(false);
}

Task<> ExportProfilesMenu::ForceEnable() {
    const QPointer<ExportProfilesMenu> self(this);
    CloseAll();
    // The answer is awaited first and the menu checked afterwards, since it may have gone while
    // the question was open.
    if (!co_await ConfirmForceEnable(&workspace, BlockedData::Other) || !self)
        co_return;
    // CloseAll() has ended the subscriptions by now, so the notice and rows show the outcome when
    // the menu is opened next.
    loadError->SetAreButtonsDisabled(true);
    co_await Store().ForceUnblock();
    if (self)
        loadError->SetAreButtonsDisabled(false);
}

} // namespace Vistaloom
