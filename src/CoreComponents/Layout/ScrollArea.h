// A frameless, transparent area that scrolls up and down. It asks for the size of its content, so a panel, flyout or
// dialog around it scrolls only when the window is too small.
#pragma once

#include <QScrollArea>

namespace Vistaloom {

/// The height that a widget wants at a width.
int PreferredHeight(const QWidget& widget, int width);
/// Scrolls `area` as little as brings all of `widget` into view, with the margins around it where the view has room
/// for them. Qt's own scroll brings in only the caret of a box, and leaves the rest of the box cut at the edge.
void ShowWhole(QScrollArea& area, const QWidget& widget, int xMargin, int yMargin);
/// Scrolls the nearest area around `widget` as little as brings it whole into view, with `margin` around it, once each
/// layout up to the area has given it the room that it has just been asked for, as a line that has just come.
void ScrollIntoView(QWidget& widget, int margin);

class ScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit ScrollArea(QWidget* content = nullptr, QWidget* parent = nullptr);
    ~ScrollArea() override;

    /// Owns the content, and deletes the previous one.
    void SetContent(QWidget* content);
    /// Keeps the scroll bar's room free while no bar shows, so that the content does not move as the bar comes and
    /// goes.
    void SetReservesScrollBarRoom(bool value);
    /// The width kept for the scroll bar on the right of the content, shown or not: 0 unless it is reserved.
    int ScrollBarRoom() const;
    /// Shows whole lines of text of this height, counted from the content's top, while it scrolls: the view is a whole
    /// number of them high, with the room left under it empty, and the bar, the wheel and the keys move by whole
    /// lines, past the content's foot where its last line is short. 0, as at first, scrolls by pixels.
    void SetLineHeight(int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseScrollBar();

    bool reservesScrollBarRoom = false;
    int lineHeight = 0;
    QMetaObject::Connection focusFollower;
};

} // namespace Vistaloom
