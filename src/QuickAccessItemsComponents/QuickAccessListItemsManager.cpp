/*
 * Keeps a flat sequence of rows in step with a stored list. Changes of the list go through Rebuild
 * and folder readings through SetChildren, and both end in ArrangeRows, which flattens the rows
 * and announces them. Scrolling, settings and finished lookups lead to LoadRelevantRows, which
 * passes the records near the screen to the thumbnail scheduler and starts a limited number of
 * lookups. Each finished lookup comes back to that step, so rows that were over the limit get
 * their turn. While the list is hidden, Rebuild, ApplySettings and LoadRelevantRows return at
 * once, and SetIsVisible catches up later.
 */
#include "QuickAccessItemsComponents/QuickAccessListItemsManager.h"

#include "Platform/File.h"
#include "Platform/Pool.h"
#include "QuickAccessItemsComponents/FolderContentsQuery.h"
#include "Session/PhotoSession.h"
#include "Settings/Lists/QuickAccessItemsManager.h"
#include "Theme/Theme.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {
namespace {

// In rows beyond the visible ones.
constexpr int LookupMargin = 10;
// A thumbnail can only be wanted once its row has a record, so lookups reach further ahead than
// thumbnails do.
constexpr int ThumbnailMargin = 2;
/// An entry on a server that does not answer holds a thread for a long time.
constexpr int MaxLookups = 4;

/// The visible rows from the top, and then those within the margin, nearest first.
std::vector<DisplayItemPtr> RowsAround(const std::vector<DisplayItemPtr>& rows, IndexRange visible, int margin) {
    // A negative First gives an empty result, whatever the margin.
    std::vector<DisplayItemPtr> near;
    if (visible.First < 0)
        return near;
    // The range may be older than the rows, for instance after entries have gone, so positions
    // past either end are skipped.
    const auto add = [&](int index) {
        if (index >= 0 && index < std::ssize(rows))
            near.push_back(rows[index]);
    };
    for (int index = visible.First; index <= visible.Last; ++index)
        add(index);
    // Visible rows 5 to 7 with a margin of 2 give 5, 6, 7, 8, 4, 9, 3.
    for (int step = 1; step <= margin; ++step) {
        add(visible.Last + step);
        add(visible.First - step);
    }
    return near;
}

// Casting null gives null, so a null item clears both records.
void SetRecord(QuickAccessItemDisplayItem& row, const StorageItemPtr& item) {
    const auto file = std::dynamic_pointer_cast<StorageFile>(item);
    const auto folder = std::dynamic_pointer_cast<StorageFolder>(item);
    row.File = file ? std::make_shared<CustomFile>(file) : nullptr;
    row.Folder = folder ? std::make_shared<CustomFolder>(folder) : nullptr;
}

} // namespace

// Nothing loads yet: isVisible starts as false, so the handlers for the list and the settings
// return until SetIsVisible(true).
QuickAccessListItemsManager::QuickAccessListItemsManager(CombinedWorkspace& workspace, QuickAccessItemsManager& list)
    : workspace(workspace), list(list), thumbnails(workspace.Session().FileMediaLoader()) {
    using Self = QuickAccessListItemsManager;
    connect(&list, &QuickAccessItemsManager::ItemsChanged, this, &Self::Rebuild);
    connect(&list, &QuickAccessItemsManager::ItemPropertiesUpdated, this, &Self::Rebuild);
    connect(&thumbnails, &ThumbnailScheduler::ThumbnailLoaded, this, &Self::AppearanceChanged);
    connect(&workspace.ImageProcessing(), &WorkspaceImageProcessingResourcesManager::LoadedImageProcessingResources,
            this, &Self::ApplySettings);
    // The DPI matters because ApplySettings asks for thumbnails in device pixels.
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        using enum ViewUpdateType;
        if (updates.Concerns({Settings, SystemUISettings, ViewDpi}))
            ApplySettings();
    });
}

// The flag is tested here as well as when loading, so switching thumbnails off also hides those
// that are still held.
QImage QuickAccessListItemsManager::ThumbnailOf(const QuickAccessItemDisplayItem& row) const {
    const CustomFileFolderPtr record = row.Record();
    const LoadedThumbnail* thumbnail = record && showsThumbnails ? thumbnails.Find(*record) : nullptr;
    return thumbnail ? thumbnail->Image : QImage();
}

void QuickAccessListItemsManager::SetIsVisible(bool value) {
    if (std::exchange(isVisible, value) == value)
        return;
    // This runs on hiding too, where WatchContents makes the folder queries inactive. The due
    // marks then wait until the list is shown again.
    for (const DisplayItemPtr& row : topLevelRows) {
        row->IsLookupDue = true;
        WatchContents(*row);
    }
    if (!isVisible)
        return thumbnails.SetWanted({});
    thumbnails.RetryFailed();
    // Changes to the list and the settings were ignored while hidden, so both are caught up with
    // here.
    Rebuild();
    ApplySettings();
}

// The range is stored even while hidden, so it is at hand when the list comes into view.
void QuickAccessListItemsManager::SetVisibleRows(IndexRange range) {
    visibleRows = range;
    LoadRelevantRows();
}

void QuickAccessListItemsManager::ApplySettings() {
    if (!isVisible)
        return;
    const AppSettings& app = workspace.Session().SavedAppSettings();
    const SessionSettings& settings = workspace.Settings();
    showsThumbnails = app.QuickAccessListSettings.ThumbnailType != CustomThumbnailType::None;
    thumbnails.SetTimeoutSystemGeneratedImages(app.TimeoutSystemGeneratedImages);
    // The width is rounded up to whole device pixels: a scaled width of 84 at a ratio of 1.1 is
    // 92.4 and becomes 93.
    thumbnails.SetSettings({
        .Width = qCeil(Theme::Scaled(ThumbnailWidthDip) * workspace.Window().devicePixelRatioF()),
        .InterpolationMode = settings.ThumbnailViewSettings.InterpolationMode,
        .ThumbnailType = app.QuickAccessListSettings.ThumbnailType,
        .MaxQuality = settings.ThumbnailViewSettings.MaxQuality,
        .UseRawPreviews = settings.ThumbnailViewSettings.UseRawPreviews,
        .OutputColorProfile = workspace.ImageProcessing().GetComputedDisplayColorProfile(),
        .InputImageFallbackColorProfile = workspace.ImageProcessing().GetComputedInputImageFallbackColorProfile(),
        .InputImageUseEmbeddedProfile =
            settings.ImageRenderMode == CustomImageRenderMode::CanvasBitmap && settings.InputImageUseEmbeddedProfile,
    });
    // The allowed file types may have changed as well, and WatchContents hands the current ones to
    // each query.
    for (const DisplayItemPtr& row : topLevelRows)
        WatchContents(*row);
    LoadRelevantRows();
    Q_EMIT AppearanceChanged();
}

void QuickAccessListItemsManager::Rebuild() {
    if (!isVisible)
        return;
    const std::vector<DisplayItemPtr> previous = std::exchange(topLevelRows, {});
    for (const QuickAccessItemPtr& entry : list.GetItems()) {
        // A row found again by its key keeps its record, children and folder query, so a change
        // elsewhere in the list does not load it anew.
        const auto kept = std::ranges::find_if(
            previous, [&](const DisplayItemPtr& row) { return row->Entry->ReferenceKey == entry->ReferenceKey; });
        const auto row = kept == previous.end() ? std::make_shared<QuickAccessItemDisplayItem>() : *kept;
        row->Entry = entry; // Another entry may have taken over the key.
        topLevelRows.push_back(row);
        WatchContents(*row);
    }
    ArrangeRows();
}

void QuickAccessListItemsManager::ArrangeRows() {
    rows.clear();
    std::unordered_set<CustomFileFolderPtr> records;
    for (const DisplayItemPtr& row : topLevelRows) {
        rows.push_back(row);
        if (row->ShowsChildren())
            rows.insert(rows.end(), row->Children.begin(), row->Children.end());
    }
    for (const DisplayItemPtr& row : rows)
        records.insert(row->Record());
    // The signal goes first, so a view that answers it with SetVisibleRows corrects the range
    // before rows are picked by it.
    Q_EMIT RowsChanged();
    LoadRelevantRows();
    // Children of a folder that no longer shows them are not in `rows`, so their thumbnails are
    // released too.
    thumbnails.ReleaseIf([&](const CustomFileFolderPtr& record) { return !records.contains(record); });
}

void QuickAccessListItemsManager::LoadRelevantRows() {
    if (!isVisible)
        return;
    std::vector<CustomFileFolderPtr> wanted;
    for (const DisplayItemPtr& row : RowsAround(rows, visibleRows, ThumbnailMargin))
        if (showsThumbnails && row->Record() && !row->IsParent())
            wanted.push_back(row->Record());
    thumbnails.SetWanted(std::move(wanted));

    // Children have no entry and are passed over, since their records come from the folder query.
    // LookUp raises the count before it first suspends, so the limit already applies to the next
    // row of this loop.
    for (const DisplayItemPtr& row : RowsAround(rows, visibleRows, LookupMargin))
        if (row->Entry && row->IsLookupDue && !row->IsLookupRunning && runningLookups < MaxLookups)
            LookUp(row);
}

// The row is taken by value, which keeps it alive across the suspensions even if Rebuild drops it
// meanwhile.
Task<> QuickAccessListItemsManager::LookUp(DisplayItemPtr row) {
    // Cleared at the start and not at the end, so that a mark set during the lookup survives and
    // leads to another one.
    row->IsLookupDue = false;
    row->IsLookupRunning = true;
    ++runningLookups;
    co_await Yield(); // The list may drop an entry as it looks for it, which must not happen under its caller.
    StorageItemPtr item;
    if (row->Entry->IsFile())
        item = co_await list.GetFileFromQuickAccessItemAndRefreshAsNeeded(row->Entry);
    else
        item = co_await list.GetFolderFromQuickAccessItemAndRefreshAsNeeded(row->Entry);
    // The list answers from memory for an entry that it has found before.
    const auto status = co_await RunOnPool([item] { return item ? TryGetFileStatus(item->Path()) : std::nullopt; });
    // Lowered before LoadRelevantRows runs below, so that the next due row can take the place.
    --runningLookups;
    row->IsLookupRunning = false;

    // A null item has no status, so the first test also keeps the second from using it. A folder
    // where the entry expects a file, or the reverse, is judged by the item's own kind.
    row->IsMissing = !status || !(item->IsFile() ? status->IsRegularFile : status->IsFolder);
    if (row->IsMissing) {
        // Without the query, no later reading can fill the children again. WatchContents makes a
        // new one once a lookup has found the folder.
        row->Query.reset();
        row->Children.clear();
        SetRecord(*row, nullptr);
    } else if (const bool hasChanged = std::exchange(row->DateModified, status->DateModified) != status->DateModified;
               !row->Record()) {
        SetRecord(*row, item);
    } else if (hasChanged) {
        // The record stays, since thumbnails are found by it, and only its thumbnail is refreshed.
        // The date is stored on the first find too, so the next lookup has something to compare
        // with.
        thumbnails.Refresh(*row->Record());
    }
    WatchContents(*row);
    // Only a missing entry loses children here. Those of a found folder arrive through
    // SetChildren, which arranges the rows itself.
    if (row->IsMissing)
        ArrangeRows();
    else
        LoadRelevantRows();
    Q_EMIT AppearanceChanged();
}

void QuickAccessListItemsManager::WatchContents(QuickAccessItemDisplayItem& row) {
    const AllowedFileTypes types = workspace.Session().AllowedTypes();
    if (!row.Query && row.ShowsChildren() && row.Folder) {
        row.Query = std::make_unique<FolderContentsQuery>(monitor, row.Path(), types);
        // The handler may hold a reference to the row because the row owns the query that signals
        // it.
        connect(row.Query.get(), &FolderContentsQuery::ContentsRead, this,
                [this, &row](const FolderContents& contents) { SetChildren(row, contents); });
    }
    // A query whose row stops showing children is made inactive and kept, ready to be used again.
    if (row.Query) {
        row.Query->SetAllowedTypes(types);
        row.Query->SetActive(isVisible && row.ShowsChildren());
    }
}

void QuickAccessListItemsManager::SetChildren(QuickAccessItemDisplayItem& parent, const FolderContents& contents) {
    std::unordered_map<std::string, DisplayItemPtr> previous;
    for (DisplayItemPtr& child : std::exchange(parent.Children, {}))
        previous.emplace(child->File ? child->File->File()->PathBytes() : child->Path().native(), child);

    for (const StorageItemPtr& item : contents.Items) {
        const std::string path = item->PathBytes();
        const auto kept = previous.find(path);
        // A path that has changed from file to folder, or back, gets a new row, as the old record
        // is of the wrong kind.
        if (kept == previous.end() || kept->second->IsFile() != item->IsFile()) {
            SetRecord(*parent.Children.emplace_back(std::make_shared<QuickAccessItemDisplayItem>()), item);
            continue;
        }
        parent.Children.push_back(kept->second);
        if (contents.IsAnyWritten || contents.Written.contains(path))
            thumbnails.Refresh(*kept->second->Record());
    }
    // Unlike LookUp, this leaves the record and the query of a missing folder in place, so a later
    // reading can clear the mark.
    parent.IsMissing = contents.IsMissing;
    ArrangeRows();
}

} // namespace Vistaloom
