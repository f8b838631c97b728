/*
 * Keeps one card for each watched source in step with the session. Opening the panel and signals
 * from the session and the settings all lead to UpdateWatchingList, which rebuilds the cards only
 * when the sources differ and otherwise just rewrites their counts. Removing a source goes through
 * ConfirmRemove, which changes the session and leaves the cards to those signals.
 */
#include "Panels/Information/WatchingPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Card.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "Panels/Information/Content/TextParts.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom {
namespace {

// For example, 1 included and 0 excluded give "1 file included"; 3 and 2 give "3 files included, 2
// files removed".
QString CountsOf(const FileOrFolderQueryDataInfo& source) {
    const auto files = [](int count) { return QString::number(count) + (count == 1 ? " file " : " files "); };
    const QString included = files(source.IncludedFileCount) + "included";
    return source.ExcludedFileCount > 0 ? included + ", " + files(source.ExcludedFileCount) + "removed" : included;
}

} // namespace

WatchingPanel::WatchingPanel(const WindowContext& context)
    : PanelBase(PanelType::WatchingPanel, "Watched folders", context.Workspace, context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      explanation(new Label({}, TextRole::Quiet)),
      forceRefreshButton(
          MakeLinkRow({MakeLink("Refresh all now", [this] { workspace.Session().ForceRefreshStorageQueries(); })})) {
    Body().addWidget(explanation);
    Body().addWidget(forceRefreshButton);
    connect(&workspace.Session(), &PhotoSession::FileWatcherQueriesChanged, this, &WatchingPanel::UpdateWatchingList);
    connect(&workspace.Session(), &PhotoSession::StorageFilesLoadedOrFiltered, this,
            &WatchingPanel::UpdateWatchingList);
    connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, this, &WatchingPanel::UpdateWatchingList);
}

void WatchingPanel::UpdateWatchingList() {
    if (!IsOpen())
        return;
    const bool isWatching = workspace.Settings().WatchFolderContents;
    // With watching off the list counts as empty, which removes the cards and hides the refresh
    // link below.
    const auto sources =
        isWatching ? workspace.Session().GetFileOrFolderQueryDataInfoList() : std::vector<FileOrFolderQueryDataInfo>();
    explanation->setText(!isWatching       ? "Watching folders for changes is switched off in the settings."
                         : sources.empty() ? "No folder is open."
                                           : "Files that come to or leave these folders come to or leave this window.");
    forceRefreshButton->setVisible(!sources.empty());

    // Keys are compared in order, so an added, removed or moved source rebuilds all the cards.
    // When they match, the cards stay, and with them the keyboard focus.
    if (!std::ranges::equal(rows, sources, {}, &SourceRow::SourceKey, &FileOrFolderQueryDataInfo::Key)) {
        // deleteLater waits for the event loop, so the old cards are hidden first; otherwise they
        // could show beside the new ones.
        for (const SourceRow& row : std::exchange(rows, {})) {
            row.Card->hide();
            row.Card->deleteLater();
        }
        for (const FileOrFolderQueryDataInfo& source : sources)
            Body().addWidget(rows.emplace_back(MakeRow(source)).Card);
    }
    // Rows and sources now have the same length and order, so one index serves both.
    for (std::size_t index = 0; index < rows.size(); ++index)
        rows[index].Counts->setText(CountsOf(sources[index]));
}

WatchingPanel::SourceRow WatchingPanel::MakeRow(const FileOrFolderQueryDataInfo& source) {
    auto* remove = new IconButton("x-lg"_icon, "Stop watching, and remove its files from this window");
    remove->SetSmall(true);
    // The key is copied, as the source belongs to a list that is gone by the time the button is
    // clicked.
    connect(remove, &IconButton::clicked, this, [this, key = source.Key] { ConfirmRemove(key); });

    auto* card = new Card;
    card->Body().addLayout(Row({Stretch{new Label(source.DisplayPath, TextRole::Heading)}, remove}));
    if (source.QueryType == FileOrFolderQueryType::FoldersQuery)
        card->Body().addWidget(new Label("Including subfolders", TextRole::Small));
    auto* counts = new Label({}, TextRole::Small);
    card->Body().addWidget(counts);
    return {source.Key, card, counts};
}

// Taken by value, so that the key lives in the coroutine across its waits.
Task<> WatchingPanel::ConfirmRemove(QString sourceKey) {
    if (!co_await ConfirmLoss(&workspace, "Warning",
                              "This will also remove the associated files from the current session. Are you sure?"))
        co_return;
    co_await workspace.Session().RemoveFileOrFolderQueryByKey(sourceKey);
    if (!workspace.Session().CanClearSession())
        Close();
}

} // namespace Vistaloom
