/*
 * Lays out and paints a toggle whose text wraps beside its mark. SizeWithin is the one measurement
 * behind the size hints, the height for a width, the clickable area and the painting, which keeps
 * them agreed on where the lines break. The style draws only the mark; the text and the focus ring
 * are painted here.
 */
#include "CoreComponents/Toggles.h"

#include "CoreComponents/PlainText.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace Vistaloom {
namespace {

constexpr int padding = 2;

int IndicatorSide() {
    return Theme::Scaled(18);
}

int TextStart() {
    return IndicatorSide() + Theme::Spacing;
}

/// Before, above and below the mark, where its focus ring goes.
constexpr QMargins ringRoom = Theme::ToggleRingRoom;

} // namespace

template <class Button>
WrappingToggle<Button>::WrappingToggle(const QString& text, QWidget* parent) : Button(EscapeAmpersands(text), parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout does not ask heightForWidth, and text that wraps in a narrow
    // place would not get the height it needs.
    policy.setHeightForWidth(true);
    this->setSizePolicy(policy);
}

template <class Button>
void WrappingToggle<Button>::SetAccented(bool value) {
    isAccented = value;
    this->update();
}

template <class Button>
QSize WrappingToggle<Button>::SizeWithin(int width) const {
    const int textWidth = width - ringRoom.left() - ringRoom.right() - TextStart();
    const QSize text = MeasureWrappedText(UnescapeAmpersands(this->text()), this->font(), textWidth);
    // The taller of text and mark decides: beside a mark of 18, one line of 16 gives 18 + 4 = 22,
    // and three such lines give 48 + 4 = 52, both before the ring's room is added.
    const QSize used(TextStart() + text.width(), std::max(text.height(), IndicatorSide()) + 2 * padding);
    return used.grownBy(ringRoom);
}

template <class Button>
QSize WrappingToggle<Button>::sizeHint() const {
    return SizeWithin(Theme::Scaled(420));
}

template <class Button>
QSize WrappingToggle<Button>::minimumSizeHint() const {
    const int least = IndicatorSide() + 2 * padding + ringRoom.top() + ringRoom.bottom();
    return sizeHint().boundedTo({Theme::Scaled(80), least});
}

template <class Button>
int WrappingToggle<Button>::heightForWidth(int width) const {
    return SizeWithin(width).height();
}

template <class Button>
bool WrappingToggle<Button>::hitButton(const QPoint& position) const {
    // The measured width ends with the text, so the empty space to the right of a short label
    // takes no clicks beyond one spacing.
    return this->rect().contains(position) && position.x() < SizeWithin(this->width()).width() + Theme::Spacing;
}

template <class Button>
void WrappingToggle<Button>::paintEvent(QPaintEvent*) {
    const QSize used = SizeWithin(this->width()).shrunkBy(ringRoom);
    const QRect inner = this->rect() - ringRoom;
    // Centres the block in any spare height: with 40 inside and 22 used, the mark starts 9 + 2 =
    // 11 below the inner top. When there is too little height, the maximum with 0 keeps the block
    // from starting above the inner area.
    const int top = inner.top() + std::max(0, inner.height() - used.height()) / 2 + padding;

    QStylePainter painter(this);
    QStyleOptionButton option;
    this->initStyleOption(&option);
    option.rect = QRect(inner.left(), top, IndicatorSide(), IndicatorSide());
    constexpr bool isRadio = std::is_same_v<Button, QRadioButton>;
    painter.drawPrimitive(isRadio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, option);
    if (Theme::HasVisibleFocus(*this))
        PaintToggleFocusRing(painter, option.rect, isRadio, Theme::Colors(*this));

    painter.setPen(this->palette().color(isAccented ? QPalette::Link : QPalette::WindowText));
    // This width equals the one that SizeWithin wraps to. One line is centred on the mark; several
    // fill the area, with the mark at their top.
    const QRect textArea(inner.left() + TextStart(), top, inner.width() - TextStart(), used.height() - 2 * padding);
    PaintWrappedText(painter, textArea, UnescapeAmpersands(this->text()), Qt::AlignLeft | Qt::AlignVCenter);
}

// The member functions are defined in this source file, so other files can link only to the button
// types instantiated here.
template class WrappingToggle<QCheckBox>;
template class WrappingToggle<QRadioButton>;

} // namespace Vistaloom
