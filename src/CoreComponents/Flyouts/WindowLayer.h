// What flyouts and dialogs have in common: a sheet over the window that carries one floating card. It keeps the pointer
// from what lies beneath, also the rest of the press that closes it (ClosingClick), keeps Tab inside the card, and
// gives the focus back when it goes: to the control that had it, else to the window, whose keys belong to the picture.
#pragma once

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class WindowLayer : public QWidget {
    Q_OBJECT

public:
    ~WindowLayer() override;

    /// Covers `host` and takes the focus. `newOpener` is the widget that the card belongs to, if any.
    void Present(QWidget& host, QWidget* newOpener);
    void Dismiss();

    QWidget* Opener() const { return opener; }
    QRect CardRect() const { return cardRect; }

Q_SIGNALS:
    void PressedOutside();

protected:
    /// A layer that holds the keys lets nothing behind it take the focus while it is shown.
    explicit WindowLayer(bool holdsKeys = false);

    /// Sizes and places the content, and returns where the card is.
    virtual QRect ArrangeCard() = 0;
    /// Once the card's frame has moved to `card`.
    virtual void CardPlaced(const QRect& /*card*/) {}
    void Arrange();
    /// The focus goes to the card's first stop, or its last, as Home and End take it in a menu.
    void FocusOuterStop(bool last);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void KeepFocus(QWidget* old, QWidget* now);

    QWidget* frame;
    QPointer<QWidget> opener;
    QPointer<QWidget> previousFocus;
    QRect cardRect;
    bool isDismissing = false;
};

/// Whether `widget` is `container`, lies in it, or lies in a flyout or a pop-up that was opened from it.
bool IsWithin(const QWidget* widget, const QWidget& container);

} // namespace Vistaloom
