/*
 * Sizes, paints and handles keys for a drop-down box whose chosen name may wrap. Wraps decides
 * from a width alone whether the name needs more lines, heightForWidth turns that into a height
 * for the layout, and ShowsWrapped checks that the layout really granted it. Painting and the tool
 * tip both depend on ShowsWrapped, so they agree on whether the name is elided.
 */
#include "CoreComponents/ComboBox.h"

#include "CoreComponents/Flyouts/FlyoutLayer.h"
#include "CoreComponents/PlainText.h"
#include "Theme/Theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextDocument>
#include <QToolTip>

namespace Vistaloom {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Preferred); // A fixed height would keep it to one line.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The height depends on the chosen name, so the layout has to ask again after each change.
    connect(this, &QComboBox::currentIndexChanged, this, &QWidget::updateGeometry);
}

// Asks the style about a box of the given width rather than the present one, since the layout
// tries out widths before it settles on one.
QRect ComboBox::TextArea(int width) const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, width, height());
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

bool ComboBox::Wraps(int width) const {
    if (isEditable() || currentText().isEmpty() || !itemIcon(currentIndex()).isNull())
        return false;
    const QString name = currentText();
    // The name wraps if it is higher at this width than with practically unlimited room, which
    // holds for any font.
    return MeasureWrappedText(name, font(), TextArea(width).width()).height() >
           MeasureWrappedText(name, font(), QWIDGETSIZE_MAX).height();
}

int ComboBox::heightForWidth(int width) const {
    const int oneLine = sizeHint().height();
    if (!Wraps(width))
        return oneLine;
    const int lines = MeasureWrappedText(currentText(), font(), TextArea(width).width()).height();
    // Never lower than an ordinary box, even if the font's lines and their spacing would need
    // less.
    return std::max(oneLine, lines + 2 * Theme::Spacing);
}

bool ComboBox::ShowsWrapped() const {
    return Wraps(width()) && height() >= heightForWidth(width());
}

QSize ComboBox::minimumSizeHint() const {
    const QSize size = QComboBox::minimumSizeHint();
    // Caps the width at three times the height: a hint of 200 by 32 becomes 96 by 32, while 60 by
    // 32 stays as it is.
    return size.boundedTo({3 * size.height(), size.height()});
}

bool ComboBox::event(QEvent* event) {
    // A tool tip that was set explicitly takes precedence, and a name that is wrapped or fits on
    // its line needs none.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && !ShowsWrapped() &&
        TextLineWidth(font(), currentText()) > TextArea(width()).width()) {
        // As plain text, which Qt keeps on one line; rich text it would wrap into a narrow column.
        const QString name = currentText();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           Qt::mightBeRichText(name) ? Qt::convertFromPlainText(name) : name, this);
        return true;
    }
    return QComboBox::event(event);
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
    // An arrow, Home, End or a letter would change the choice of a closed list unseen, behind the card's own keys: the
    // order of the files, the background, where an effect applies.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opens = (event->key() == Qt::Key_Space || event->key() == Qt::Key_F4) && !modifiers;
    const bool opensWithAlt = event->key() == Qt::Key_Down && modifiers == Qt::AltModifier;
    // Ignoring the event passes the key on to the parent widgets. An editable box keeps all its
    // keys, as they are needed for typing.
    if (!isEditable() && FlyoutLayer::Containing(this) && !opens && !opensWithAlt)
        return event->ignore();
    QComboBox::keyPressEvent(event);
}

void ComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The style's own label draws a single line, and also serves the editable boxes and those with
    // an icon, for which Wraps is false.
    if (!ShowsWrapped())
        return painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    const ThemeColors& colors = Theme::Colors(*this);
    painter.setPen(isEnabled() ? colors.Text : colors.DisabledText);
    PaintWrappedText(painter, TextArea(width()), option.currentText, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace Vistaloom
