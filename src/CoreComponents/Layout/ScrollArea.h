// A frameless, transparent area that scrolls up and down. It asks for the size of its content, so a panel, flyout or
// dialog around it scrolls only when the window is too small.
#pragma once

#include <QScrollArea>

namespace Vistaloom {

/// The height that a widget wants at a width.
int PreferredHeight(const QWidget& widget, int width);

class ScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit ScrollArea(QWidget* content = nullptr, QWidget* parent = nullptr);

    /// Owns the content, and deletes the previous one.
    void SetContent(QWidget* content);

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
};

} // namespace Vistaloom
