// Turns the entries of a stored list into rows, each folder's contents under it, and finds the files and thumbnails of
// the rows that are near the screen. It works only while the list is visible. Interface thread.
#pragma once

#include "Platform/FolderMonitor.h"
#include "QuickAccessItemsComponents/QuickAccessItemDisplayItem.h"
#include "Storage/Thumbnails/ThumbnailScheduler.h"

namespace Vistaloom {

class CombinedWorkspace;
class QuickAccessItemsManager;
struct FolderContents;

class QuickAccessListItemsManager : public QObject {
    Q_OBJECT

public:
    static constexpr int ThumbnailWidthDip = 84;

    QuickAccessListItemsManager(CombinedWorkspace& workspace, QuickAccessItemsManager& list);

    /// One for each entry, in the list's order.
    const std::vector<DisplayItemPtr>& TopLevelRows() const { return topLevelRows; }
    /// The same, each followed by the children that it shows.
    const std::vector<DisplayItemPtr>& Rows() const { return rows; }
    /// Null while there is none.
    QImage ThumbnailOf(const QuickAccessItemDisplayItem& row) const;

    /// Coming into view checks every entry again, since files come and go meanwhile.
    void SetIsVisible(bool value);
    void SetVisibleRows(IndexRange range);

    /// Finds the file or folder of an entry's row, or marks it as missing.
    Task<> LookUp(DisplayItemPtr row);

Q_SIGNALS:
    void RowsChanged();
    /// The rows are the same, but one looks different.
    void AppearanceChanged();

private:
    void ApplySettings();
    void Rebuild();
    void ArrangeRows();
    void LoadRelevantRows();
    void WatchContents(QuickAccessItemDisplayItem& row);
    void SetChildren(QuickAccessItemDisplayItem& parent, const FolderContents& contents);

    CombinedWorkspace& workspace;
    QuickAccessItemsManager& list;
    FolderMonitor monitor;
    ThumbnailScheduler thumbnails;
    std::vector<DisplayItemPtr> topLevelRows;
    std::vector<DisplayItemPtr> rows;
    IndexRange visibleRows;
    int runningLookups = 0;
    bool showsThumbnails = true;
    bool isVisible = false;
};

} // namespace Vistaloom
