#include "CoreComponents/Layout/ScrollArea.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace Vistaloom {

int PreferredHeight(const QWidget& widget, int width) {
    const int height = widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    return std::clamp(height, widget.minimumHeight(), widget.maximumHeight());
}

ScrollArea::ScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    if (content)
        SetContent(content);
}

void ScrollArea::SetContent(QWidget* content) {
    setWidget(content);
    content->setAutoFillBackground(false);
    updateGeometry();
}

QSize ScrollArea::sizeHint() const {
    if (!widget())
        return {0, 0};
    return widget()->sizeHint().expandedTo(widget()->minimumSize()).boundedTo(widget()->maximumSize());
}

int ScrollArea::heightForWidth(int width) const {
    return widget() ? PreferredHeight(*widget(), width) : 0;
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

// Left to Qt, a bar that narrows wrapping text makes that taller, and so keeps itself needed.
void ScrollArea::ChooseScrollBar() {
    Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
    if (widget() && widget()->hasHeightForWidth())
        policy = heightForWidth(width()) > height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (policy != verticalScrollBarPolicy())
        setVerticalScrollBarPolicy(policy);
}

void ScrollArea::keyPressEvent(QKeyEvent* event) {
    // Arrow keys that a control inside left alone move the focus of a menu, or step through the pictures.
    const bool isPageKey = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (hasFocus() || isPageKey)
        QScrollArea::keyPressEvent(event);
    else
        event->ignore();
}

} // namespace Vistaloom
