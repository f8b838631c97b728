#include "CoreDialogs/DialogBackdrop.h"

#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreDialogs/DialogBase.h"
#include "Theme/Theme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace Vistaloom {

DialogBackdrop::~DialogBackdrop() {
    SetDialog(nullptr);
}

void DialogBackdrop::SetDialog(QWidget* newDialog) {
    keptTop.reset();
    if (QWidget* previous = std::exchange(dialog, newDialog))
        previous->setParent(nullptr);
    if (dialog) {
        dialog->setParent(this);
        dialog->show();
    }
}

int DialogBackdrop::Margin() const {
    return std::min(width(), height()) < 480 ? Theme::Spacing : 24;
}

int DialogBackdrop::RoomBelow() const {
    return dialog ? std::max(0, height() - Margin() - (dialog->geometry().bottom() + 1)) : 0;
}

QRect DialogBackdrop::ArrangeCard() {
    if (!dialog)
        return {};
    const int margin = Margin();
    const QSize room = size().shrunkBy(QMargins(1, 1, 1, 1) * margin);
    const int dialogWidth = std::min(dialog->sizeHint().width(), room.width());
    const QSize dialogSize = QSize(dialogWidth, PreferredHeight(*dialog, dialogWidth)).boundedTo(room);
    QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, dialogSize, rect());
    // A dialog whose content grows or shrinks while it is shown, as a note or a row appears, keeps its top rather than
    // being centred again under the pointer, and grows down to the window's margin, no further: past it, its body
    // scrolls, where rising would take the controls above the new content from under the pointer. A new window size
    // centres it. One that keeps its foot grows and shrinks upward instead, up to the margin at the window's top, and
    // past it its body gives up the room: what stands at its foot stays.
    const auto* keepsFoot = qobject_cast<const DialogBase*>(dialog);
    if (keptTop && keptFor == size() && keepsFoot && keepsFoot->KeepsItsFoot()) {
        const int top = std::max(margin, keptBottom - dialogSize.height());
        placed.setTop(top);
        placed.setBottom(keptBottom - 1);
    } else if (keptTop && keptFor == size()) {
        placed.moveTop(std::clamp(*keptTop, margin, std::max(margin, height() - margin - dialogSize.height())));
        if (placed.top() < *keptTop) {
            placed.moveTop(*keptTop);
            placed.setHeight(height() - margin - *keptTop);
        }
    }
    keptTop = placed.top();
    keptBottom = placed.bottom() + 1;
    keptFor = size();
    dialog->setGeometry(placed);
    return dialog->geometry();
}

void DialogBackdrop::keyPressEvent(QKeyEvent* event) {
    if (HandlesEscape && event->key() == Qt::Key_Escape)
        Q_EMIT EscapePressed();
    else if (isForwarding) {
        // A key that the dialog left travels back up to here: it goes on from the outer delivery, once.
        isForwardedKeyLeft = true;
        event->accept();
    } else if (dialog && hasFocus()) {
        // The backdrop has the focus while no control of the dialog can take it, as a busy notice has none; the keys
        // are the dialog's all the same: Enter presses its default button once it has one, and Escape, which it leaves
        // to the window as a rule, may ask first where closing would drop what was edited.
        isForwarding = true;
        isForwardedKeyLeft = false;
        QCoreApplication::sendEvent(dialog, event);
        isForwarding = false;
        event->setAccepted(!isForwardedKeyLeft);
    } else
        event->ignore();
}

void DialogBackdrop::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), Theme::Colors(*this).Backdrop);
}

} // namespace Vistaloom
