/*
 * Draws button text in a width that can be reserved for the longest value, and lets such a button
 * change places with a text box. EditableReadout keeps both on the same rectangle: a click opens
 * the box with the text last given to SetText, a commit or the loss of focus applies what was
 * typed, and Escape drops it. Whether the box is hidden is the only record of editing, so the
 * checks on it and the moment of hiding must stay in step.
 */
#include "MediaPlayback/Bars/Readouts.h"

#include "CoreComponents/TextBox.h"
#include "Theme/Theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace Vistaloom {

namespace {

constexpr int padding = 6;

} // namespace

ReadoutButton::ReadoutButton(Icon icon, const QString& description) : IconButton(icon, description), hasIcon(icon) {}

void ReadoutButton::SetWidestText(const QString& text) {
    if (std::exchange(widestText, text) != text)
        updateGeometry();
}

int ReadoutButton::IconWidth() const {
    return hasIcon ? Theme::Scaled(Theme::IconSize + 2) : 0;
}

// Without a widest text the width follows the current one. The height of 0 leaves the height to
// IconButton.
QSize ReadoutButton::sizeHint() const {
    const QFontMetrics metrics(Theme::Font(TextRole::Readout));
    const int textWidth = metrics.horizontalAdvance(widestText.isEmpty() ? text() : widestText);
    return IconButton::sizeHint().expandedTo({IconWidth() + textWidth + 2 * padding, 0});
}

void ReadoutButton::PaintContent(QPainter& painter, Icon shownIcon, const QColor& color) {
    if (hasIcon)
        PaintIcon(painter, shownIcon, QRect(padding, 0, Theme::Scaled(Theme::IconSize), height()), color);
    painter.setPen(color);
    painter.setFont(Theme::Font(TextRole::Readout)); // So that a time keeps its place as it counts.
    painter.drawText(rect().adjusted(IconWidth(), 0, 0, 0), Qt::AlignCenter, text());
}

EditableReadout::EditableReadout(const QString& description)
    : button(new ReadoutButton({}, description)), box(new TextBox(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setParent(this);
    box->setAccessibleName(description);
    box->SetTextRole(TextRole::Readout);
    box->hide();
    box->installEventFilter(this);
    connect(button, &QAbstractButton::clicked, this, &EditableReadout::OpenBox);
    // Hiding the focused box can send it a FocusOut, which commits once more through CloseBox. The
    // box already counts as hidden then, so the same text is not entered twice, nor a cancelled
    // one at all.
    connect(box, &TextBox::Committed, this, [this](const QString& text) {
        if (box->isHidden())
            return;
        // Closed first, so that a slot of Entered that calls SetText measures the button without
        // the box's extra room.
        CancelEditing();
        Q_EMIT Entered(text);
    });
}

void EditableReadout::SetText(const QString& shown, const QString& toEdit, const QString& widest) {
    textToEdit = toEdit;
    button->setText(shown);
    const QSize before = sizeHint();
    button->SetWidestText(widest);
    // The button lies in no layout, so its own updateGeometry does not reach the layout around
    // this widget.
    if (sizeHint() != before)
        updateGeometry();
}

QSize EditableReadout::sizeHint() const {
    // The box needs more room around the same text.
    return button->sizeHint() + QSize(box->isHidden() ? 0 : 2 * padding, 0);
}

void EditableReadout::resizeEvent(QResizeEvent*) {
    button->setGeometry(rect());
    box->setGeometry(rect());
}

void EditableReadout::OpenBox() {
    // Copied only on opening: while a time counts on, SetText changes textToEdit but not what is
    // being typed.
    box->SetStoredText(textToEdit);
    box->show();
    box->setFocus();
    box->selectAll();
    // The focus is already in the box. Hiding the button while it had the focus would make Qt hand
    // it to some other widget.
    button->hide();
    updateGeometry();
}

void EditableReadout::CloseBox() {
    // If this reports a text, the slot above has closed the box and CancelEditing does nothing;
    // otherwise CancelEditing closes it.
    box->Commit();
    CancelEditing();
}

void EditableReadout::CancelEditing() {
    if (box->isHidden())
        return;
    // The bar's rule for its keys gives them back to where they were before the box opened.
    button->show();
    box->hide();
    updateGeometry();
}

bool EditableReadout::eventFilter(QObject*, QEvent* event) {
    // A popup, such as the box's context menu, takes the focus only for a while and must not end
    // the editing.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        CloseBox();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CancelEditing();
        return true;
    }
    return false;
}

} // namespace Vistaloom
