// A drop-down box whose chosen name goes on to further lines where the box is too narrow for it, as a card's title
// does, rather than losing its end: names of one list often differ only there. Held to one line by a layout that gives
// it no more height, it elides the name and shows it whole in the tool tip. In a flyout or a menu, closed, it takes
// only the keys that open it: the card's arrows move the focus, and Home and End go to its first and last stop.
// Interface thread.
#pragma once

#include <QComboBox>

namespace Vistaloom {

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    /// Narrower than the longest name, which then wraps rather than widening the page.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    /// Where the chosen name goes in a box of this width.
    QRect TextArea(int width) const;
    bool Wraps(int width) const;
    bool ShowsWrapped() const;
};

} // namespace Vistaloom
