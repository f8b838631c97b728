// Draws Qt's own widgets in the program's look, in the theme of each widget's palette. Interface thread only.
//
// A QPushButton has three variants: setDefault(true) fills it with the accent colour, setFlat(true) drops its box, and
// a checked one has an accent border. The style also keeps some habits the same everywhere: Enter presses the focused
// button, pressing any button commits the text box being edited, the wheel scrolls the page instead of changing the
// box under the pointer, an Alt shortcut types nothing, Tab enters a radio group at its checked button, and a text box
// draws an emoji of several characters whole.
#pragma once

#include <QProxyStyle>

class QAbstractButton;
class QRadioButton;

namespace Vistaloom {

/// The choices of a radio button's group, in the group's order: those of its button group, or else the exclusive radio
/// buttons beside it.
QList<QAbstractButton*> ChoicesOf(const QRadioButton& button);

class Style final : public QProxyStyle {
public:
    Style();

    using QProxyStyle::polish;
    void polish(QWidget* widget) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* result) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Vistaloom
