// One row of a quick access list: a button with a thumbnail and a name, or the heading of a folder's contents. It is
// reused for other items as the list scrolls. Interface thread.
#pragma once

#include "QuickAccessItemsComponents/QuickAccessItemDisplayItem.h"

#include <QAbstractButton>

namespace Vistaloom {

class IconButton;
class QuickAccessListItemsManager;

class QuickAccessItemRow : public QAbstractButton {
    Q_OBJECT

public:
    explicit QuickAccessItemRow(const QuickAccessListItemsManager& manager);

    /// Null once the item has left its list.
    DisplayItemPtr Item() const { return item.lock(); }
    void SetItem(const DisplayItemPtr& value);
    /// To be called when the item has changed.
    void Refresh();
    /// While it is being dragged.
    void SetIsFaded(bool value);

Q_SIGNALS:
    void RemoveRequested();
    /// The pointer has pulled at an entry.
    void DragRequested();

protected:
    /// Also after the list has scrolled under a pointer that stands still.
    bool IsUnderPointer() const;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    /// Without the gap for a drop.
    QRect Face() const;
    void PlaceRemoveButton();
    void PaintHeading(QPainter& painter, const QuickAccessItemDisplayItem& shown, QRect area) const;
    void PaintEntry(QPainter& painter, const QuickAccessItemDisplayItem& shown, QRect area) const;
    void PaintThumbnail(QPainter& painter, const QuickAccessItemDisplayItem& shown, const QRect& area) const;

    const QuickAccessListItemsManager& manager;
    std::weak_ptr<QuickAccessItemDisplayItem> item;
    IconButton* removeButton;
    QPoint pressPosition;
    bool isFaded = false;
};

} // namespace Vistaloom
