/*
 * Keeps the choices of where exports go and follows the default export folder in the settings. Its
 * state is the selected folder, the switch for exporting into a folder and whether the user made
 * the choice; RefreshControls puts it on the widgets. Loads of the default folder are
 * asynchronous: LoadDefaultExportFolder merges waiting requests, the loop runs DefaultFolderPass,
 * and LoadDefaultExportFolderDirect applies the folder unless a choice has cancelled it meanwhile.
 * Changes to the defaults go the other way, through SaveAppSettings. Without a workspace there are
 * no settings to read, and loads and saves do nothing.
 */
#include "ExportPanelComponents/ExportDestinationOptionsComponent.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Toggles.h"
#include "Foundation/FileHelper.h"
#include "Settings/Files/RememberedItems.h"
#include "Settings/Model/AppSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QPushButton>
#include <QScopeGuard>

namespace Vistaloom {

// The check boxes are connected by clicked, which Qt does not send for setChecked, so putting
// saved state on them does not run these handlers.
ExportDestinationOptionsComponent::ExportDestinationOptionsComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      openAfterExportCheckBox(new CheckBox("Open after export")),
      chooseExportFolderCheckBox(new CheckBox("Export into a folder")),
      exportDestinationText(new Label({}, TextRole::Quiet)),
      clearExportDestination(new LinkButton("Clear")),
      exportDestinationSettingsButton(new QPushButton("Folder settings")),
      loadDefaultExportFolderButton(new QPushButton("Use the default folder")),
      clearDefaultExportFolderButton(new QPushButton("Clear the default folder")),
      setAsDefaultExportFolderButton(new QPushButton("Make this folder the default")),
      chooseExportFolderByDefaultCheckBox(new CheckBox("Export into a folder at first")),
      rememberExportFolderCheckBox(new CheckBox("Remember the last folder as the default")),
      defaultFolderLoop(Dispatcher::Of(this), std::nullopt, [this] { return DefaultFolderPass(); }) {
    auto* selectDefaultExportFolderButton = new QPushButton("Choose a default folder…");
    auto* renameDefaultsButton = new QPushButton("Default names of exported files…");
    // One line, with or without a folder, and Clear at its end keeps its room: the buttons below stay where they were
    // when an export leaves its folder here.
    exportDestinationText->SetElideMode(Qt::ElideMiddle);
    exportDestinationText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    clearExportDestination->setToolTip("Forget the chosen folder");
    KeepRoomWhenHidden(*clearExportDestination);
    exportDestinationSettingsButton->setToolTip("The default export folder and how it is chosen");
    exportDestinationWrapper = Group(
        Column({new Label("Folder", TextRole::Quiet), Row({Stretch{exportDestinationText}, clearExportDestination})}));
    exportDestinationWrapper->layout()->setSpacing(2);

    auto* settingsContent =
        Group(Column({loadDefaultExportFolderButton, selectDefaultExportFolderButton, setAsDefaultExportFolderButton,
                      clearDefaultExportFolderButton, chooseExportFolderByDefaultCheckBox, rememberExportFolderCheckBox,
                      renameDefaultsButton}));
    settingsContent->setMaximumWidth(320);
    settingsFlyout = new CustomFlyout(settingsContent, this);
    settingsFlyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);

    setLayout(Column({openAfterExportCheckBox, chooseExportFolderCheckBox, exportDestinationWrapper,
                      Row({exportDestinationSettingsButton, Stretch{}})}));

    connect(openAfterExportCheckBox, &QCheckBox::clicked, this, &ExportDestinationOptionsComponent::SetOpenAfterExport);
    connect(chooseExportFolderCheckBox, &QCheckBox::clicked, this,
            &ExportDestinationOptionsComponent::SetChooseExportFolder);
    connect(exportDestinationSettingsButton, &QPushButton::clicked, this, [this] {
        UpdateControls();
        settingsFlyout->ShowAt(*exportDestinationSettingsButton);
    });
    connect(clearExportDestination, &QPushButton::clicked, this, [this] {
        // With nothing selected, a clear would still count as the user's choice and hold back the
        // default folder, so it is skipped.
        if (selectedFolder)
            ChooseFolderByUser(nullptr);
    });
    connect(renameDefaultsButton, &QPushButton::clicked, this, [this] {
        settingsFlyout->Hide();
        Q_EMIT ChooseDefaultRenameSettingsRequested();
    });
    connect(loadDefaultExportFolderButton, &QPushButton::clicked, this, [this]() -> void {
        settingsFlyout->Hide();
        if (!Workspace())
            return;
        SetChooseExportFolder(true);
        // Loads even when the default is the one last loaded, since the user may have picked
        // another folder after that.
        LoadDefaultExportFolder(true, false);
    });
    connect(clearDefaultExportFolderButton, &QPushButton::clicked, this, [this] {
        settingsFlyout->Hide();
        if (Workspace())
            SetDefaultExportFolder(nullptr);
    });
    connect(selectDefaultExportFolderButton, &QPushButton::clicked, this, [this] {
        settingsFlyout->Hide();
        SelectDefaultFolder();
    });
    connect(setAsDefaultExportFolderButton, &QPushButton::clicked, this, [this] {
        settingsFlyout->Hide();
        if (Workspace() && selectedFolder)
            SetDefaultExportFolder(selectedFolder);
    });
    connect(chooseExportFolderByDefaultCheckBox, &QCheckBox::clicked, this, [this](bool checked) {
        const AppSettings* settings = SavedAppSettings();
        if (isSettingControls || !settings || settings->ChooseExportFolderByDefault == checked)
            return;
        SaveAppSettings([checked](AppSettings& s) { s.ChooseExportFolderByDefault = checked; }, true);
    });
    connect(rememberExportFolderCheckBox, &QCheckBox::clicked, this, [this](bool checked) {
        const AppSettings* settings = SavedAppSettings();
        if (isSettingControls || !settings || settings->RememberExportFolder == checked)
            return;
        SaveAppSettings(
            [checked](AppSettings& s) {
                s.RememberExportFolder = checked;
                // Remembering implies choosing a folder at first, so switching it on switches that
                // on too. Switching it off leaves that as it is: true || false stays true.
                s.ChooseExportFolderByDefault = s.ChooseExportFolderByDefault || checked;
            },
            true);
        if (checked)
            SaveDefaultExportFolderIfNeeded();
    });
    exportDestinationWrapper->hide();
    MarkInitialized();
}

void ExportDestinationOptionsComponent::SetCanOpenAfterExport(bool value) {
    if (std::exchange(canOpenAfterExport, value) != value)
        openAfterExportCheckBox->setVisible(value);
}

void ExportDestinationOptionsComponent::SetOpenAfterExport(bool value) {
    openAfterExport = value;
    openAfterExportCheckBox->setChecked(value);
}

void ExportDestinationOptionsComponent::SetChooseExportFolder(bool value) {
    chooseExportFolderCheckBox->setChecked(value);
    if (std::exchange(chooseExportFolder, value) == value)
        return;
    Q_EMIT ChooseExportFolderChanged();
    UpdateControls();
}

void ExportDestinationOptionsComponent::SetHasMultipleOutputs(bool value) {
    if (std::exchange(hasMultipleOutputs, value) != value)
        UpdateControls();
}

// Says whether the folder differs, by path and not by object: two objects for one path count as
// the same, as do two nulls. The new object is kept either way. Sending the signal, cancelling a
// load and marking the user's choice are left to the callers.
bool ExportDestinationOptionsComponent::SetFolder(StorageFolderPtr folder) {
    const bool isSame =
        folder == selectedFolder || (folder && selectedFolder && folder->PathBytes() == selectedFolder->PathBytes());
    selectedFolder = std::move(folder);
    return !isSame;
}

// Unlike SetSelectedExportFolder, this counts as the user's choice even when the folder is the
// same, so picking the folder already shown also cancels a load under way. It saves no default.
void ExportDestinationOptionsComponent::ChooseFolderByUser(StorageFolderPtr folder) {
    const bool changed = SetFolder(std::move(folder));
    CancelLoadDefaultExportFolder();
    hasUserChangedExportFolder = true;
    if (changed)
        Q_EMIT SelectedExportFolderChanged();
    UpdateControls();
}

// A folder with the same path changes nothing here: no signal, no cancel, no save. Otherwise a
// running load is cancelled, or it would put the default over the new folder when it ends.
void ExportDestinationOptionsComponent::SetSelectedExportFolder(StorageFolderPtr folder, bool updateDefaultIfNeeded) {
    if (!SetFolder(std::move(folder)))
        return;
    CancelLoadDefaultExportFolder();
    hasUserChangedExportFolder = true;
    if (updateDefaultIfNeeded)
        SaveDefaultExportFolderIfNeeded();
    Q_EMIT SelectedExportFolderChanged();
    UpdateControls();
}

// With useCurrentVisibilities, opening after the export counts only while it is on offer: a ticked
// box gives false after SetCanOpenAfterExport(false), but still true without the flag. Nothing
// comes back before the component is initialized.
std::optional<ExportDestinationOptions>
ExportDestinationOptionsComponent::GetDestinationOptions(bool useCurrentVisibilities) const {
    if (!IsInitialized())
        return std::nullopt;
    return ExportDestinationOptions{.OpenAfterExport =
                                        openAfterExport && (canOpenAfterExport || !useCurrentVisibilities),
                                    .ChooseExportFolder = chooseExportFolder,
                                    .SelectedExportFolder = selectedFolder};
}

// No options mean default-constructed ones, not the current state. A folder that differs counts as
// the user's choice, so a default still loading cannot replace it.
void ExportDestinationOptionsComponent::LoadDestinationOptions(const std::optional<ExportDestinationOptions>& options) {
    const ExportDestinationOptions given = options.value_or(ExportDestinationOptions{});
    SetOpenAfterExport(given.OpenAfterExport);
    SetChooseExportFolder(given.ChooseExportFolder);
    if (SetFolder(given.SelectedExportFolder)) {
        CancelLoadDefaultExportFolder();
        hasUserChangedExportFolder = true;
        Q_EMIT SelectedExportFolderChanged();
    }
    UpdateControls();
}

// Null without a workspace, so callers test it. The pointer leads into the manager's settings; the
// coroutines here read through it before their first await and not after.
const AppSettings* ExportDestinationOptionsComponent::SavedAppSettings() const {
    return Workspace() ? &Workspace()->SettingsManager().SavedAppSettings() : nullptr;
}

bool ExportDestinationOptionsComponent::HasDefaultExportFolder() const {
    const AppSettings* settings = SavedAppSettings();
    return settings && settings->DefaultExportFolder.HasValue();
}

void ExportDestinationOptionsComponent::RefreshControls(const CustomFileList&) {
    // Tells the handlers of the settings boxes that the values come from here and are not to be
    // saved.
    isSettingControls = true;
    const AppSettings* settings = SavedAppSettings();
    const bool hasDefault = HasDefaultExportFolder();
    chooseExportFolderCheckBox->setVisible(!hasMultipleOutputs);
    chooseExportFolderCheckBox->setChecked(chooseExportFolder);
    openAfterExportCheckBox->setChecked(openAfterExport);
    loadDefaultExportFolderButton->setEnabled(hasDefault);
    clearDefaultExportFolderButton->setEnabled(hasDefault);
    setAsDefaultExportFolderButton->setEnabled(selectedFolder && (chooseExportFolder || hasMultipleOutputs));
    rememberExportFolderCheckBox->setChecked(settings && settings->RememberExportFolder);
    chooseExportFolderByDefaultCheckBox->setChecked(settings && settings->ChooseExportFolderByDefault);
    // A default folder or remembering already makes Reset choose a folder, so this box could not
    // change the result and is disabled.
    chooseExportFolderByDefaultCheckBox->setEnabled(!settings || (!settings->RememberExportFolder && !hasDefault));
    exportDestinationWrapper->setVisible(chooseExportFolder || hasMultipleOutputs);
    exportDestinationText->setText(selectedFolder ? FileHelper::GetStorageItemPathOrName(selectedFolder.get())
                                                  : QString("None yet: the first export asks for one"));
    clearExportDestination->setVisible(selectedFolder != nullptr);
    isSettingControls = false;
}

void ExportDestinationOptionsComponent::OnShown() {
    if (Workspace() != followedWorkspace) {
        // The connection belongs to the workspace followed so far. It is cut before the new one is
        // followed, or updates of both would arrive.
        disconnect(viewUpdates);
        followedWorkspace = Workspace();
        if (followedWorkspace)
            viewUpdates = connect(&followedWorkspace->Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
                                  &ExportDestinationOptionsComponent::HandleViewUpdated);
    }
    LoadDefaultExportFolderIfNeeded(true);
}

void ExportDestinationOptionsComponent::HandleViewUpdated(ViewUpdates updates) {
    using enum ViewUpdateType;
    if (!IsVisible() || Workspace() != followedWorkspace)
        return;
    if (updates.Concerns({Image, Session, Settings}))
        LoadDefaultExportFolderIfNeeded(false);
    if (updates.Concerns({Settings}))
        UpdateControls();
}

Task<> ExportDestinationOptionsComponent::EnsureInitialDefaultsAreLoaded() {
    if (!Workspace())
        co_return;
    // The task is kept, so later callers wait for the first reset instead of starting another that
    // would overwrite choices made since. Without a workspace none is kept, and a later call can
    // still do it.
    if (!initialDefaults)
        initialDefaults = Reset();
    co_await *initialDefaults;
}

// Starts the load, then sets the folder switch from the settings without waiting for it, so the
// controls need not wait for a slow folder lookup. The switch goes on for a default folder, for
// remembering, or for choosing a folder at first. A load that had to wait needs a second update
// here, because it was asked to make none itself.
Task<> ExportDestinationOptionsComponent::Reset() {
    Task<> load = LoadDefaultExportFolder(false, false);
    if (const AppSettings* settings = SavedAppSettings()) {
        isSettingControls = true;
        SetChooseExportFolder(HasDefaultExportFolder() || settings->RememberExportFolder ||
                              settings->ChooseExportFolderByDefault);
        isSettingControls = false;
    }
    UpdateControls();
    if (!load.IsCompleted()) {
        co_await load;
        UpdateControls();
    }
}

void ExportDestinationOptionsComponent::CancelLoadDefaultExportFolder() {
    if (defaultFolderLoop.IsProcessing())
        cancelLoadDefaultExportFolder = true;
}

Task<> ExportDestinationOptionsComponent::WhenDefaultFolderLoaded() const {
    return defaultFolderLoop.WhenIdle();
}

Task<> ExportDestinationOptionsComponent::LoadDefaultExportFolder(bool updateControls, bool onlyIfChanged) {
    // While a load applies its folder, the signal that it sends may lead back here; such a request
    // is dropped, so that a load cannot set off another.
    if (!Workspace() || blockLoadDefaultExportFolder)
        co_return;
    if (pendingRequest) {
        // Merges into the waiting request so that neither caller loses out: controls are updated
        // if either wants it, and an unchanged folder is skipped only if both allow it. (true,
        // true) followed by (false, false) becomes (true, false).
        pendingRequest->UpdateControls = pendingRequest->UpdateControls || updateControls;
        pendingRequest->OnlyIfChanged = pendingRequest->OnlyIfChanged && onlyIfChanged;
    } else {
        pendingRequest = DefaultFolderRequest{.UpdateControls = updateControls, .OnlyIfChanged = onlyIfChanged};
    }
    // A request made after a cancel wins over it.
    cancelLoadDefaultExportFolder = false;
    co_await defaultFolderLoop.Request();
}

// The request is taken out before the await, so one that comes during the load waits as a new
// entry for the next pass instead of changing this one.
Task<> ExportDestinationOptionsComponent::DefaultFolderPass() {
    // A cancel also drops the requests that came before it and wait for the next pass.
    if (const std::optional<DefaultFolderRequest> request = std::exchange(pendingRequest, std::nullopt))
        co_await LoadDefaultExportFolderDirect(*request);
    if (std::exchange(cancelLoadDefaultExportFolder, false))
        pendingRequest.reset();
}

Task<> ExportDestinationOptionsComponent::LoadDefaultExportFolderDirect(DefaultFolderRequest request) {
    const AppSettings* settings = SavedAppSettings();
    if (!settings)
        co_return;
    const StorageFolderPtr folder = co_await GetRememberedFolder(settings->DefaultExportFolder);
    const QString path = folder ? FileHelper::GetStorageItemPathOrName(folder.get()) : QString();
    // Tested after the lookup, because the user may have chosen a folder while it ran. The path is
    // compared with that of the last default applied, not with the folder selected now.
    if (cancelLoadDefaultExportFolder || (request.OnlyIfChanged && lastLoadedDefaultExportFolderPath == path))
        co_return;
    blockLoadDefaultExportFolder = true;
    const auto unblock = qScopeGuard([this] { blockLoadDefaultExportFolder = false; });
    lastLoadedDefaultExportFolderPath = path;
    if (SetFolder(folder))
        Q_EMIT SelectedExportFolderChanged();
    // The selection is the default again, so the next showing may replace it.
    hasUserChangedExportFolder = false;
    if (request.UpdateControls)
        UpdateControls();
}

Task<> ExportDestinationOptionsComponent::LoadDefaultExportFolderIfNeeded(bool force) {
    if (!Workspace() || !IsVisible())
        co_return;
    const void* key = Workspace()->Media().CurrentlyVisibleFile().get();
    const bool isOtherFile = std::exchange(cachedCurrentExportFileKey, key) != key;
    if (!force)
        co_return;
    // A showing with another file lets the default folder back in; with the same file the user's
    // choice stands.
    if (isOtherFile)
        hasUserChangedExportFolder = false;
    if (!hasUserChangedExportFolder)
        co_await LoadDefaultExportFolder(true, true);
}

// Edits a copy and hands it over whole; `change` has run before this returns. The flag picks
// whether the copy comes from CloneSettings or from the saved settings.
void ExportDestinationOptionsComponent::SaveAppSettings(const std::function<void(AppSettings&)>& change,
                                                        bool withCurrentSession) {
    if (!Workspace())
        return;
    WorkspaceSettingsManager& manager = Workspace()->SettingsManager();
    AppSettings settings = withCurrentSession ? manager.CloneSettings() : manager.SavedAppSettings();
    change(settings);
    manager.SaveSettings(std::move(settings));
}

Task<> ExportDestinationOptionsComponent::SaveDefaultExportFolderIfNeeded() {
    const AppSettings* settings = SavedAppSettings();
    if (!settings || !selectedFolder || !settings->RememberExportFolder)
        co_return;
    const StorageFolderPtr current = co_await GetRememberedFolder(settings->DefaultExportFolder);
    // Read after the await, so that a folder chosen during the lookup is the one saved. It may
    // also have been cleared meanwhile, hence the second test for null.
    const StorageFolderPtr chosen = selectedFolder;
    if (!chosen || FileHelper::AreFilesEqual(current.get(), chosen.get(), false))
        co_return;
    SaveAppSettings([chosen](AppSettings& s) { s.DefaultExportFolder.Choose(chosen); }, true);
}

// A null folder clears the default. Setting one also turns on choosing a folder at first, while
// clearing leaves that switch as it is.
void ExportDestinationOptionsComponent::SetDefaultExportFolder(StorageFolderPtr folder) {
    SaveAppSettings(
        [folder](AppSettings& s) {
            s.DefaultExportFolder.Choose(folder);
            s.ChooseExportFolderByDefault = s.ChooseExportFolderByDefault || folder;
        },
        false);
    UpdateControls();
}

Task<> ExportDestinationOptionsComponent::SelectDefaultFolder() {
    if (!Workspace())
        co_return;
    const StorageFolderPtr folder = co_await Workspace()->PickSingleFolder(PickFolderType::Other);
    if (!folder)
        co_return;
    // Saved before the load, because the load reads the default from the settings. The load is not
    // limited to changes, so picking the old default again still selects it.
    SetDefaultExportFolder(folder);
    SetChooseExportFolder(true);
    co_await LoadDefaultExportFolder(true, false);
}

} // namespace Vistaloom
