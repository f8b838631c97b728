// Reordering the rows of a list in a flyout by dragging one with the mouse. The pointer pressed on a row and moved past
// the drag distance lifts it: it fades, and the row under the pointer opens a gap above or below itself where the
// dragged one would land. A release on a row asks for the move; a release away from the rows, or Escape, ends the drag
// with nothing changed. The drag stays inside the flyout, so it needs no system drag and nothing closes the flyout
// meanwhile. A list that reuses its rows as it scrolls adds each row once, as it makes it, and says which place of the
// list a row shows at present. Interface thread.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace Vistaloom {

class FlyoutListDrag : public QObject {
    Q_OBJECT

public:
    /// The room that opens where the dragged row would land.
    static constexpr int GapHeight = 20;
    static constexpr double DraggedOpacity = 0.2;

    /// `canDrag` tells whether the row at an index may be lifted now (one being renamed may not).
    explicit FlyoutListDrag(std::function<bool(int index)> canDrag, QObject* parent = nullptr);
    ~FlyoutListDrag() override;

    /// Forgets the rows (the list is being rebuilt); a drag in progress ends with nothing changed.
    void Clear();
    /// Appends a finished row, with all its controls, as the next one of the list.
    void AddRow(QWidget& row);
    /// For rows that show one place of the list after another: the index that a row shows now, or -1 for none. The
    /// rows are then added in any order, and the index that a row had at its adding does not count.
    void SetRowIndex(std::function<int(const QWidget& row)> value);
    bool IsDragging() const { return dragged.has_value(); }

Q_SIGNALS:
    /// A drop asks to move the row at `from` directly before or after the row at `to`. Sent last, so the receiver
    /// may rebuild the list.
    void MoveRequested(int from, int to, bool after);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placement {
        int Target;
        bool After;
    };
    void Watch(QWidget& widget, int slot);
    /// The index in the list that the row added at `slot` shows.
    int IndexAt(int slot) const;
    /// The row that shows the index, if one does.
    QWidget* RowShowing(int index) const;
    void Start();
    void Follow(QPoint global);
    std::optional<Placement> PlacementAt(QPoint global) const;
    void EndPreview();
    void EndDrag();

    std::function<bool(int)> canDrag;
    std::function<int(const QWidget&)> rowIndex;
    std::vector<QPointer<QWidget>> rows;
    /// Each watched widget, the row's own controls included, with the place of its row in `rows`.
    std::unordered_map<const QObject*, int> slotOf;
    std::optional<int> pressedRow;
    QPoint pressedAt;
    QPointer<QWidget> pressedWidget;
    std::optional<int> dragged;
    std::optional<Placement> preview;
    QPointer<QWidget> previewRow;
    /// The row that shows the dragged one faded.
    QPointer<QWidget> fadedRow;
    QMargins previewMargins;
    /// After a drag, or Escape, the release of its button belongs to nobody.
    bool swallowRelease = false;
};

} // namespace Vistaloom
