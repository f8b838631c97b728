// One stored list as a column of rows, for the inside of a scroll area. A click opens a row's file or folder, and
// entries can be removed and, where the list allows, dragged into another order. Interface thread.
#pragma once

#include "QuickAccessItemsComponents/QuickAccessListItemsManager.h"

#include <QWidget>

class QMimeData;

namespace Vistaloom {

class QuickAccessItemRow;

class QuickAccessItemsListView : public QWidget {
    Q_OBJECT

public:
    QuickAccessItemsListView(CombinedWorkspace& workspace, QuickAccessItemsManager& list);
    ~QuickAccessItemsListView() override;

    /// Whether a click on an entry that cannot be found takes it off the list.
    bool RemoveNotFoundItems = false;

    const QuickAccessListItemsManager& ItemsManager() const { return manager; }

    /// What a dragged entry carries. It is no file to anyone else, the window included.
    static std::unique_ptr<QMimeData> MakeDragData(const QuickAccessItem& entry);

Q_SIGNALS:
    /// Other rows have come into view.
    void RowsPlaced();

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent*) override;

private:
    QWidget* MakeRow();
    void RefreshRows();
    Task<> Open(DisplayItemPtr row);
    bool ShowIfInSession(const QuickAccessItem& entry);
    void SelectFilesAndFolders(const StorageItemPtr& item, bool checkSubfolders, const StorageFilePtr& fileToShow);
    void WarnIfDisabled();

    void Drag(QPointer<QuickAccessItemRow> row);
    void FinishDrag();
    /// -1 unless the data is an entry of this list that may be moved.
    int DraggedIndex(const QMimeData& data) const;
    /// A slot is a place between entries, from 0 above the first.
    int SlotAt(int y) const;
    int TopOfSlot(int slot) const;
    void ShowDropGap(std::optional<int> slot);

    struct Move {
        QuickAccessItemPtr Entry;
        int NewIndex = 0;
    };

    CombinedWorkspace& workspace;
    QuickAccessItemsManager& list;
    QuickAccessListItemsManager manager;
    CustomVirtualStackPanel* panel;
    std::optional<int> gapSlot;
    std::optional<Move> dropped;
    bool isDragging = false;
};

} // namespace Vistaloom
