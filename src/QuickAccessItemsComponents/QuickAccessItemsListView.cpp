/*
 * Shows the manager's rows in a virtual stack panel, opens what is clicked and lets entries be
 * dragged into another order. The manager supplies the rows and is told which of them are visible.
 * A drag begins with a row's DragRequested and a queued call to Drag; move events then open a gap
 * at the slot under the pointer, and dropEvent only notes the move. FinishDrag applies it once the
 * drag is over. The members gapSlot, dropped and isDragging carry the state between these steps,
 * and FinishDrag clears all three.
 */
#include "QuickAccessItemsComponents/QuickAccessItemsListView.h"

#include "CoreComponents/Layout/Rows.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "QuickAccessItemsComponents/QuickAccessItemRow.h"
#include "Session/PhotoSession.h"
#include "Settings/Lists/QuickAccessItemsManager.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>

#include <span>

namespace Vistaloom {
namespace {

constexpr auto DragType = "application/x-vistaloom-quick-access-entry";
constexpr int DropGap = QuickAccessItemDisplayItem::DropGap;

QByteArray KeyOf(const QuickAccessItem& entry) {
    // Both the drag data and the search for its entry use this key. Unlike an index, it still
    // finds the entry if the order changes during the drag.
    return entry.ReferenceKey.ToString().toUtf8();
}

/// Both slots beside an entry leave it where it is.
int IndexAfterMove(int from, int slot) {
    // Taking the entry out moves the later ones up by one. From index 2, slot 5 gives 4 and slot 0
    // gives 0, while slots 2 and 3 both give 2.
    return slot > from ? slot - 1 : slot;
}

} // namespace

QuickAccessItemsListView::QuickAccessItemsListView(CombinedWorkspace& workspace, QuickAccessItemsManager& list)
    : workspace(workspace),
      list(list),
      manager(workspace, list),
      panel(new CustomVirtualStackPanel({
          .Create = [this] { return MakeRow(); },
          .Bind =
              [](QWidget& row, const CustomVirtualStackPanel::Item& item) {
                  // Neither cast is checked: they rely on Create making only this kind of row and
                  // on the manager's rows being the panel's only source.
                  static_cast<QuickAccessItemRow&>(row).SetItem(
                      std::static_pointer_cast<QuickAccessItemDisplayItem>(item));
              },
      })) {
    setLayout(Column({panel}));
    setAcceptDrops(list.CanReorderItems());
    connect(panel, &CustomVirtualStackPanel::VisibleOrCacheIndexesChanged, this, [this] {
        manager.SetVisibleRows(panel->VisibleIndexes());
        Q_EMIT RowsPlaced();
    });
    connect(&manager, &QuickAccessListItemsManager::AppearanceChanged, this, &QuickAccessItemsListView::RefreshRows);
    connect(&manager, &QuickAccessListItemsManager::RowsChanged, this, [this] {
        panel->SetItemsSource({manager.Rows().begin(), manager.Rows().end()});
        RefreshRows();
    });
}

QuickAccessItemsListView::~QuickAccessItemsListView() {
    // Left to QWidget's destructor, the panel would go after the manager, which is a member and is
    // destroyed earlier.
    delete panel; // Its rows refer to the manager.
}

QWidget* QuickAccessItemsListView::MakeRow() {
    auto* row = new QuickAccessItemRow(manager);
    connect(row, &QuickAccessItemRow::clicked, this, [this, row] {
        if (const DisplayItemPtr item = row->Item())
            Open(item);
    });
    connect(row, &QuickAccessItemRow::RemoveRequested, this, [this, row] {
        if (const DisplayItemPtr item = row->Item(); item && !list.RemoveItem(*item->Entry))
            WarnIfDisabled();
    });
    connect(row, &QuickAccessItemRow::DragRequested, this, [this, row] {
        const DisplayItemPtr item = row->Item();
        // The exchange comes last, so the flag is set only when a drag will really be queued. From
        // then on it turns away further requests until FinishDrag resets it.
        if (!item || item->IsChild() || !list.CanReorderItems() || std::exchange(isDragging, true))
            return;
        // A drag runs an event loop of its own, so it starts when nothing of the row's is on the stack.
        QMetaObject::invokeMethod(this, [this, held = QPointer(row)] { Drag(held); }, Qt::QueuedConnection);
    });
    return row;
}

void QuickAccessItemsListView::RefreshRows() {
    // Hidden rows can be left out, because SetItem refreshes a row when it is bound again.
    for (QuickAccessItemRow* row : panel->findChildren<QuickAccessItemRow*>(Qt::FindDirectChildrenOnly))
        if (!row->isHidden())
            row->Refresh();
}

/// A scroll moves the list, and the rows that have come under the pointer, or left it, are to look so.
void QuickAccessItemsListView::moveEvent(QMoveEvent*) {
    // A repaint is enough, as paintEvent works out afresh whether the pointer is over the row.
    for (QuickAccessItemRow* row : panel->findChildren<QuickAccessItemRow*>(Qt::FindDirectChildrenOnly))
        if (!row->isHidden())
            row->update();
}

void QuickAccessItemsListView::showEvent(QShowEvent*) {
    manager.SetIsVisible(true);
}

void QuickAccessItemsListView::hideEvent(QHideEvent*) {
    manager.SetIsVisible(false);
}

void QuickAccessItemsListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) // Rows grow with the text.
        panel->ForceLayoutUpdate();
    QWidget::changeEvent(event);
}

// Folds or unfolds a heading, and opens anything else. The item is taken by value, so it stays
// alive across the waits below even if the row widget is bound to another item meanwhile. A child
// has no entry, and skips the session check and the look-up.
Task<> QuickAccessItemsListView::Open(DisplayItemPtr row) {
    const QuickAccessItemPtr entry = row->Entry;
    if (row->IsParent()) {
        entry->IsCollapsed = !entry->IsCollapsed;
        list.InvokeItemPropertiesUpdated(entry);
        co_return;
    }
    if (entry) {
        // A file that is already in the session is shown there without a look-up. One that is
        // marked missing is looked up again, as it may have come back.
        if (entry->IsFile() && !row->IsMissing && ShowIfInSession(*entry))
            co_return;
        // The File, Folder and IsMissing that are read from here on are those that stand after
        // this look-up.
        co_await manager.LookUp(row);
    }

    const bool isAlone = entry && entry->LoadOption == QuickAccessItemLoadOption::SingleFile;
    if (entry && entry->IsFile() && !row->File && RemoveNotFoundItems) {
        // A recent file that has gone is what was asked for, not the folder that it left, which would open without
        // it: the list says so and keeps its place.
        const QString name = ToDisplayText(entry->Path.filename());
        // Done before the message, so that the list is already up to date behind it.
        list.RemoveItem(*entry);
        co_await ShowMessage(&workspace, "File not found",
                             (name.isEmpty() ? QString("The file") : name) +
                                 " can no longer be found: it was moved, renamed or deleted. It has been taken off "
                                 "the recent files.");
        co_return;
    }
    if (row->Folder) {
        SelectFilesAndFolders(row->Folder->Folder(), true, nullptr);
    } else if (row->File) {
        const StorageFilePtr file = row->File->File();
        // An entry for a single file opens just that file. Otherwise, and for a child, the folder
        // around it is opened with the file as the one to show.
        SelectFilesAndFolders(isAlone ? StorageItemPtr(file) : file->Parent(), false, file);
    } else if (entry->IsFile() && !isAlone) {
        // The file is gone, but the folder that it was to be opened with may not be.
        const auto folder = co_await RunOnPool([path = entry->Path.parent_path()] { return TryGetStorageItem(path); });
        // If the folder has gone too, nothing is opened.
        if (folder && folder->IsFolder())
            SelectFilesAndFolders(folder, false, nullptr);
    }
    // In a list that removes what is missing, a file that was not found has already returned
    // above, so this is for folders.
    if (row->IsMissing && RemoveNotFoundItems)
        list.RemoveItem(*entry);
}

bool QuickAccessItemsListView::ShowIfInSession(const QuickAccessItem& entry) {
    PhotoSession& session = workspace.Session();
    const StorageItemPtr file =
        entry.CorrespondingLoadedFile ? entry.CorrespondingLoadedFile : StorageFile::FromPath(entry.Path);
    for (const CustomFilePtr& listed : session.GetFilesWithMatchingProperties({file})) {
        // A match that the filter hides has no index and cannot be shown. If no match can be, the
        // result is false and Open goes on to the look-up.
        if (session.GetFileFilteredIndex(listed) < 0)
            continue;
        session.SetCurrentFile(listed, workspace.CurrentViewMode() != UIMediaViewModeOption::Single);
        workspace.TogglePanel(PanelType::None, {.DoNotHidePinnedPanels = true});
        return true;
    }
    return false;
}

void QuickAccessItemsListView::SelectFilesAndFolders(const StorageItemPtr& item, bool checkSubfolders,
                                                     const StorageFilePtr& fileToShow) {
    PromptSelectFilesOptions options{.AllowIncludeSubfolders = checkSubfolders};
    if (fileToShow)
        options.DesiredCurrentFile = std::make_shared<CustomFile>(fileToShow);

    const auto autoPlay = workspace.Settings().AutoPlayOnFilesAdded;
    if (autoPlay == SlideshowAutoPlayOnFilesAddedOption::FromQuickAccesIfExistingReplaced)
        options.AutoPlay = SlideshowAutoPlayOnFilesAddedComputedOption::IfExistingReplaced;
    else if (autoPlay == SlideshowAutoPlayOnFilesAddedOption::FromQuickAccessAlways)
        options.AutoPlay = SlideshowAutoPlayOnFilesAddedComputedOption::Always;

    // Only its address is handed over, and being static it is the same for each call and each list
    // view.
    static const char ownerKey = 0;
    const QuickAccessListSettings& settings = workspace.Session().SavedAppSettings().QuickAccessListSettings;
    if (settings.OverrideSelectFilesDefaults)
        options.Defaults = {settings.SelectFilesDefaults, &ownerKey};
    workspace.SelectFiles().PromptSelectFilesAndFolders({item}, options);
}

// Called when the list has refused a change. Only a refusal that goes with a load error brings up
// the warning; others pass silently.
void QuickAccessItemsListView::WarnIfDisabled() {
    if (list.IsDisabledByDataLoadError())
        workspace.QuickAccess().ShowQuickAccessListDisabledByLoadErrorWarning();
}

std::unique_ptr<QMimeData> QuickAccessItemsListView::MakeDragData(const QuickAccessItem& entry) {
    auto data = std::make_unique<QMimeData>();
    data->setData(DragType, KeyOf(entry));
    return data;
}

// The drag's own event loop can delete the row or this view, so both are held by QPointer and
// checked again afterwards. If the row or its item went before the queued call came, no drag
// starts, but FinishDrag must still run to reset isDragging.
void QuickAccessItemsListView::Drag(QPointer<QuickAccessItemRow> row) {
    const QPointer self(this);
    if (const DisplayItemPtr item = row ? row->Item() : nullptr) {
        auto* drag = new QDrag(qApp); // The window may close before the drag has ended.
        drag->setMimeData(MakeDragData(*item->Entry).release());
        // Taken before the row is faded, or the picture under the pointer would be faint too.
        drag->setPixmap(row->grab());
        drag->setHotSpot(row->mapFromGlobal(QCursor::pos()));
        row->SetIsFaded(true);
        drag->exec(Qt::MoveAction);
    }
    if (row)
        row->SetIsFaded(false);
    if (self)
        FinishDrag();
}

void QuickAccessItemsListView::FinishDrag() {
    isDragging = false;
    ShowDropGap({});
    // The move is emptied out before it is applied, so it cannot be applied twice. It is empty
    // after a drag that was cancelled or dropped elsewhere.
    if (const auto move = std::exchange(dropped, {}); move && !list.ReorderItem(move->Entry, move->NewIndex))
        WarnIfDisabled();
}

int QuickAccessItemsListView::DraggedIndex(const QMimeData& data) const {
    if (!data.hasFormat(DragType))
        return -1;
    // Only top-level rows have an Entry to take a key from. An entry dragged from another list
    // matches none of them and gives -1.
    const auto& rows = manager.TopLevelRows();
    const auto found =
        std::ranges::find(rows, data.data(DragType), [](const DisplayItemPtr& row) { return KeyOf(*row->Entry); });
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

int QuickAccessItemsListView::TopOfSlot(int slot) const {
    const auto& rows = manager.TopLevelRows();
    int top = 0;
    // The slot is capped because rows can leave the list while a gap is open. With blocks of 70,
    // 244 and 70, slot 2 is at 314: the shown children count with their heading.
    for (const DisplayItemPtr& row : std::span(rows).first(std::min<std::size_t>(slot, rows.size())))
        top += row->BlockHeight();
    return top;
}

int QuickAccessItemsListView::SlotAt(int y) const {
    // Measured as if the gap were closed, or opening it would move the rows from under the pointer.
    if (gapSlot)
        y -= std::clamp(y - TopOfSlot(*gapSlot), 0, DropGap);
    // With the gap at slot 1 and a first row of 70, positions 70 to 90 all become 70, 100 becomes
    // 80, and 50 stays as it is.
    int slot = 0;
    for (const DisplayItemPtr& row : manager.TopLevelRows()) {
        // The middle of a block decides. With rows of 70, a y of 35 gives slot 0; 36 passes the
        // first row, goes on as -34 and gives slot 1. Below the last middle the result is the
        // number of rows.
        if (y <= row->BlockHeight() / 2)
            break;
        y -= row->BlockHeight();
        ++slot;
    }
    return slot;
}

void QuickAccessItemsListView::ShowDropGap(std::optional<int> slot) {
    // Move events come in quick succession, and an unchanged slot must not cost a new layout each
    // time.
    if (std::exchange(gapSlot, slot) == slot)
        return;
    int index = 0;
    for (const DisplayItemPtr& row : manager.TopLevelRows())
        row->HasDropGapAbove = slot == index++;
    // After the loop the index is the number of rows. The slot below the last one has no row to
    // carry the gap, so the panel's bottom margin makes it: with three rows, slot 1 marks the
    // second row and slot 3 marks none.
    panel->setContentsMargins(0, 0, 0, slot == index ? DropGap : 0);
    panel->ForceLayoutUpdate();
    update();
}

void QuickAccessItemsListView::dragEnterEvent(QDragEnterEvent* event) {
    event->setAccepted(DraggedIndex(*event->mimeData()) >= 0);
}

void QuickAccessItemsListView::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint position = event->position().toPoint();
    const int from = DraggedIndex(*event->mimeData());
    const int slot = SlotAt(position.y());
    ShowDropGap(from >= 0 && IndexAfterMove(from, slot) != from ? std::optional(slot) : std::nullopt);
    event->setAccepted(from >= 0);

    // Scrolls the nearest scroll area around the list so that 40 pixels above and below the
    // pointer are in view, which lets a drag near the edge reach entries further on.
    for (QWidget* outer = parentWidget(); outer; outer = outer->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(outer))
            return area->ensureVisible(0, mapTo(area->widget(), position).y(), 0, 2 * DropGap);
}

void QuickAccessItemsListView::dragLeaveEvent(QDragLeaveEvent*) {
    ShowDropGap({});
}

void QuickAccessItemsListView::dropEvent(QDropEvent* event) {
    const int from = DraggedIndex(*event->mimeData());
    event->setAccepted(from >= 0);
    // Only noted here, since the loop of a drag that this view began is still running. When
    // nothing was found, the index worked out from -1 is never used.
    if (const int to = IndexAfterMove(from, SlotAt(event->position().toPoint().y())); from >= 0 && to != from)
        dropped = Move{manager.TopLevelRows()[from]->Entry, to};
    if (!isDragging) // It came from another window or panel, whose drag will not tell of its end.
        QMetaObject::invokeMethod(this, &QuickAccessItemsListView::FinishDrag, Qt::QueuedConnection);
}

void QuickAccessItemsListView::paintEvent(QPaintEvent*) {
    if (!gapSlot)
        return;
    QPainter painter(this);
    // Runs through the middle of the gap: one that starts at 70 gets its two-pixel line at 79.
    PaintBox(painter, QRect(6, TopOfSlot(*gapSlot) + DropGap / 2 - 1, width() - 12, 2), 1, Theme::Colors(*this).Accent);
}

} // namespace Vistaloom
