#include "CoreComponents/Layout/ScrollArea.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>

namespace Vistaloom {

int PreferredHeight(const QWidget& widget, int width) {
    const int height = widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    return std::clamp(height, widget.minimumHeight(), widget.maximumHeight());
}

namespace {

/// The value of a bar that brings the span from `start` to `end` (exclusive) into the view of `length` at `shown`, with
/// `margin` on each side where the view has room for it: the least move, or the span's middle in the view's where the
/// view is too short for it.
int ValueShowing(int shown, int length, int start, int end, int margin) {
    if (start >= shown && end <= shown + length)
        return shown;
    start -= margin;
    end += margin;
    if (end - start > length)
        return (start + end) / 2 - length / 2;
    return end > shown + length ? end - length : start;
}

} // namespace

void ShowWhole(QScrollArea& area, const QWidget& widget, int xMargin, int yMargin) {
    const QWidget* content = area.widget();
    if (!content || !content->isAncestorOf(&widget))
        return;
    const QRect place(widget.mapTo(content, QPoint()), widget.size());
    const QSize view = area.viewport()->size();
    QScrollBar& across = *area.horizontalScrollBar();
    QScrollBar& down = *area.verticalScrollBar();
    // A bar is moved only where the widget is out of its view: a bar from right to left counts from the other side.
    if (const int shown = -content->x(),
        value = ValueShowing(shown, view.width(), place.left(), place.right() + 1, xMargin);
        value != shown)
        across.setValue(value);
    if (const int shown = -content->y(),
        value = ValueShowing(shown, view.height(), place.top(), place.bottom() + 1, yMargin);
        value != shown)
        down.setValue(value);
}

void ScrollIntoView(QWidget& widget, int margin) {
    for (QWidget* above = widget.parentWidget(); above; above = above->parentWidget()) {
        QCoreApplication::sendPostedEvents(above, QEvent::LayoutRequest);
        if (auto* area = qobject_cast<QScrollArea*>(above)) {
            ShowWhole(*area, widget, 0, margin);
            return;
        }
    }
}

ScrollArea::ScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    if (content)
        SetContent(content);
    // Without a bar the area does not scroll either, not even by the wheel through the margin that it cuts.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (maximum > 0 && verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            verticalScrollBar()->setRange(0, 0);
        else if (lineHeight > 0 && maximum % lineHeight != 0)
            verticalScrollBar()->setRange(0, (maximum / lineHeight + 1) * lineHeight);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (lineHeight > 0 && value % lineHeight != 0)
            verticalScrollBar()->setValue((value + lineHeight / 2) / lineHeight * lineHeight);
    });
    // A control that the keys reach comes into view whole, however they came: Qt's own scroll on Tab misses a stop
    // that Tab reaches from outside the area, as from a footer's buttons back to the top, and one given the keys, and
    // of a box it brings in only the caret, which leaves the box's bottom cut at the edge of the view.
    focusFollower = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now) && now->window()->testAttribute(Qt::WA_KeyboardFocusChange))
            ShowWhole(*this, *now, 50, 50);
    });
}

// Its content's going, as the area's own base destroys it, may move the focus: the area that is going follows it no
// more.
ScrollArea::~ScrollArea() {
    disconnect(focusFollower);
}

void ScrollArea::SetContent(QWidget* content) {
    setWidget(content);
    content->setAutoFillBackground(false);
    updateGeometry();
}

void ScrollArea::SetReservesScrollBarRoom(bool value) {
    if (value == reservesScrollBarRoom)
        return;
    reservesScrollBarRoom = value;
    ChooseScrollBar();
    updateGeometry();
}

void ScrollArea::SetLineHeight(int height) {
    lineHeight = std::max(0, height);
    if (lineHeight > 0)
        verticalScrollBar()->setSingleStep(lineHeight);
    ChooseScrollBar();
}

int ScrollArea::ScrollBarRoom() const {
    return reservesScrollBarRoom ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()) : 0;
}

QSize ScrollArea::sizeHint() const {
    if (!widget())
        return {0, 0};
    const QSize size = widget()->sizeHint().expandedTo(widget()->minimumSize()).boundedTo(widget()->maximumSize());
    return size + QSize(ScrollBarRoom(), 0);
}

int ScrollArea::heightForWidth(int width) const {
    return widget() ? PreferredHeight(*widget(), width - ScrollBarRoom()) : 0;
}

bool ScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        ChooseScrollBar();
    }
    return QScrollArea::eventFilter(watched, event);
}

bool ScrollArea::event(QEvent* event) {
    if (event->type() == QEvent::Resize)
        ChooseScrollBar();
    return QScrollArea::event(event);
}

// Left to Qt, a bar that narrows wrapping text makes that taller, and so keeps itself needed. The content's margin
// below its last row is room, not content: a bar comes only for rows that do not fit, and otherwise the margin is cut.
void ScrollArea::ChooseScrollBar() {
    Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
    if (widget() && widget()->hasHeightForWidth()) {
        const int margin = widget()->layout() ? widget()->layout()->contentsMargins().bottom() : 0;
        policy = heightForWidth(width()) - margin > height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    }
    const bool isChanged = policy != verticalScrollBarPolicy();
    if (isChanged)
        setVerticalScrollBarPolicy(policy);
    // A shown bar takes its room itself; otherwise the room stays empty beside the content.
    const int room = policy == Qt::ScrollBarAlwaysOff ? ScrollBarRoom() : 0;
    // A view of whole lines leaves what is short of one more empty under it.
    const int spare = lineHeight > 0 && policy == Qt::ScrollBarAlwaysOn ? height() % lineHeight : 0;
    if (viewportMargins().right() != room || viewportMargins().bottom() != spare)
        setViewportMargins(0, 0, room, spare);
    // The viewport may keep its size as the bar comes into the room kept for it: the range is set afresh.
    if (isChanged) {
        QEvent request(QEvent::LayoutRequest);
        QScrollArea::event(&request);
    }
}

void ScrollArea::keyPressEvent(QKeyEvent* event) {
    // Arrow keys that a control inside left alone move the focus of a menu, or step through the pictures.
    const bool isPageKey = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    const bool isEndKey = event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    if (hasFocus() && isEndKey && !(event->modifiers() & ~Qt::KeypadModifier))
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                                        : QAbstractSlider::SliderToMaximum);
    else if (hasFocus() || isPageKey)
        QScrollArea::keyPressEvent(event);
    else
        event->ignore();
}

} // namespace Vistaloom
