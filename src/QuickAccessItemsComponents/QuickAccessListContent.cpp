/*
 * Stacks the pinned entries and the recent files with the notices about loading and saving them.
 * Signals from the store, from both lists and from the settings all lead to UpdateControls, which
 * works out the texts and the visibility afresh from the current state, so the order in which they
 * arrive does not matter. Retrying or forcing a blocked store runs as a coroutine that holds the
 * error control's buttons disabled meanwhile. Tab stops are put in order apart from this, when
 * rows are placed and just before the focus moves.
 */
#include "QuickAccessItemsComponents/QuickAccessListContent.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/TabOrder.h"
#include "CoreComponents/Separator.h"
#include "CoreDialogs/AppDataLoadErrorControl.h"
#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "Platform/PathText.h"
#include "QuickAccessItemsComponents/QuickAccessItemsListView.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QTimer>

namespace Vistaloom {

QuickAccessListContent::QuickAccessListContent(CombinedWorkspace& workspace) : workspace(workspace) {
    AppStoredDataManager& store = AppStoredDataManager::AppManager();
    loadError = new AppDataLoadErrorControl;
    unsavedText = new Label({}, TextRole::Error);
    waitingText = new Label({}, TextRole::Quiet);
    waitingText->setContentsMargins(0, 4, 0, 4);
    quickAccessItems = new QuickAccessItemsListView(workspace, store.QuickAccessItems());
    recentFiles = new QuickAccessItemsListView(workspace, store.RecentFiles());
    // The pinned list keeps the default, so its missing entries stay and are shown as not found.
    recentFiles->RemoveNotFoundItems = true;

    auto* recentTitle = new Label("Recent files", TextRole::Small);
    recentTitle->SetElideMode(Qt::ElideRight);
    recentFilesSeparator = Group(Row({recentTitle, Stretch{new Separator}}));
    recentFilesSeparator->setContentsMargins(6, Theme::Spacing, 6, 0);
    emptyListText = new Label(
        "Nothing here yet. Use + to keep the files and folders that you come back to one click away.", TextRole::Quiet);
    emptyListText->setContentsMargins(0, 4, 0, 4);
    QVBoxLayout* column = Column(
        {loadError, unsavedText, waitingText, quickAccessItems, recentFilesSeparator, recentFiles, emptyListText});
    column->setSpacing(4);
    setLayout(column);

    for (QuickAccessItemsListView* list : {quickAccessItems, recentFiles})
        connect(list, &QuickAccessItemsListView::RowsPlaced, this, &QuickAccessListContent::PutTabStopsInOrder);
    connect(loadError, &AppDataLoadErrorControl::RetryLoadRequested, this, [this] { RetryLoad(); });
    connect(loadError, &AppDataLoadErrorControl::ForceEnableRequested, this, [this] { ForceEnable(); });
    const auto update = &QuickAccessListContent::UpdateControls;
    connect(&store, &JsonStore::Loaded, this, update);
    connect(&store, &JsonStore::IsSavingBlockedChanged, this, update);
    connect(&store, &JsonStore::UnsavedChangesChanged, this, update);
    connect(&store.QuickAccessItems(), &QuickAccessItemsManager::ItemsChanged, this, update);
    connect(&store.RecentFiles(), &QuickAccessItemsManager::ItemsChanged, this, update);
    connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, this, update);
    UpdateControls();
    // Comes after the connections, so that Loaded is not missed even if the store is quick to give
    // it.
    store.EnsureLoaded();
    // The timer is needed only while the reading is still under way. Its flag is never taken back,
    // which is why UpdateControls also checks that the store has neither loaded nor been blocked
    // before it shows the waiting text.
    if (!store.HasLoaded() && !store.IsSavingBlocked())
        QTimer::singleShot(ReadLateAfter, this, [this] {
            isReadLate = true;
            UpdateControls();
        });
}

void QuickAccessListContent::UpdateControls() {
    AppStoredDataManager& store = AppStoredDataManager::AppManager();
    const bool hasPinned = store.QuickAccessItems().EntryCount() > 0;
    // Recent files that are still stored stay hidden while the setting is off.
    const bool hasRecent =
        workspace.SettingsManager().SavedAppSettings().EnableRecentFiles && store.RecentFiles().EntryCount() > 0;
    loadError->SetMessage(store.BlockedFileNotice());
    loadError->setVisible(store.IsSavingBlocked());
    unsavedText->SetTextOrHide(store.UnsavedChangesNotice());
    waitingText->SetTextOrHide(isReadLate && !store.HasLoaded() && !store.IsSavingBlocked()
                                   ? QString("Waiting for %1, which does not answer. What you add meanwhile is added "
                                             "once it does.")
                                         .arg(ToDisplayText(store.FilePath()))
                                   : QString());
    quickAccessItems->setVisible(hasPinned);
    recentFilesSeparator->setVisible(hasRecent);
    recentFiles->setVisible(hasRecent);
    // Before the store has loaded, a count of 0 does not yet mean that a list is empty.
    emptyListText->setVisible(store.HasLoaded() && !hasPinned && !hasRecent);
    // Until the lists have been read, the room of that text is kept, so that the sections below do not move as a first
    // start's empty lists come; lists that hold entries take the room that they need.
    QSizePolicy policy = emptyListText->sizePolicy();
    // Reads waitingText after its text was set above, so that order matters. Once the waiting text
    // is shown, or loading is blocked, the room is given up.
    policy.setRetainSizeWhenHidden(!store.HasLoaded() && !store.IsSavingBlocked() && waitingText->isHidden());
    emptyListText->setSizePolicy(policy);
}

bool QuickAccessListContent::focusNextPrevChild(bool next) {
    // Rows may have been bound to other items since the last time, so the order is renewed right
    // before Qt looks for the next stop.
    PutTabStopsInOrder();
    return QWidget::focusNextPrevChild(next);
}

/// The lists reuse their rows as they scroll, and make them after everything else.
void QuickAccessListContent::PutTabStopsInOrder() {
    QWidget* const lists[] = {quickAccessItems, recentFiles};
    PutTabStopsInScreenOrder(lists);
}

Task<> QuickAccessListContent::RetryLoad() {
    // Keeps a second click from starting another attempt during the wait. The notice itself is
    // left to UpdateControls, which the store's signals call.
    loadError->SetAreButtonsDisabled(true);
    co_await AppStoredDataManager::AppManager().TryUnblock();
    loadError->SetAreButtonsDisabled(false);
}

Task<> QuickAccessListContent::ForceEnable() {
    // Asked before the buttons are disabled, so a refusal leaves nothing to restore.
    if (!co_await ConfirmForceEnable(&workspace, BlockedData::Other))
        co_return;
    loadError->SetAreButtonsDisabled(true);
    co_await AppStoredDataManager::AppManager().ForceUnblock();
    loadError->SetAreButtonsDisabled(false);
}

} // namespace Vistaloom
