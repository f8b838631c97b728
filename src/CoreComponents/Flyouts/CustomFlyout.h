// A card with any content that floats beside a widget or at a point, inside the window; it scrolls when the window is
// too small. A click outside, Escape, or the disappearance of its target closes it. A flyout opened from inside
// another lies above that one and closes with it. Interface thread only.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>

class QWindow;

class QWidget;

namespace Vistaloom {

class FlyoutLayer;

/// The side of the target that is tried first; the opposite one is taken when it has more of the room needed.
enum class FlyoutPlacement {
    Bottom, // Centred.
    Top,    // Centred.
    BottomEdgeAlignedLeft,
    RightEdgeAlignedTop,
    LeftEdgeAlignedTop,
};

class CustomFlyout : public QObject {
    Q_OBJECT

public:
    /// Owns the content.
    explicit CustomFlyout(QWidget* content, QObject* parent = nullptr);
    ~CustomFlyout() override;

    /// The innermost flyout that shows the widget, or null.
    static CustomFlyout* Containing(const QWidget* widget);
    /// Closes the flyout that lies on top of those opened from within `container`, wherever the focus is, as
    /// Escape does. False when none of them is open.
    static bool HideTopmostOpenedFrom(const QWidget& container);

    QWidget* Content() const;
    void SetPlacement(FlyoutPlacement placement);
    /// Around the content; 12 at first.
    void SetPadding(int padding);
    void SetMaximumWidth(int width);
    /// A sub-menu leaves the pointer to the flyout that it was opened from, and the arrow key back closes it.
    void SetIsSubMenu(bool value);
    /// Covers its opener rather than scroll, whole where the window can show it, else over the window's height: for
    /// content whose last rows are options that scrolling would hide.
    void SetShowsWhole(bool value);
    /// A press beside it closes it and does what it was aimed at, rather than only closing it: for a flyout that only
    /// helps to fill in what lies beneath, and is done with once the user turns to something else.
    void SetLetsClicksThrough(bool value);

    void ShowAt(QWidget& target);
    /// As a context menu, with a corner at `position` in the target's coordinates.
    void ShowAt(QWidget& target, QPoint position);
    void Hide();
    /// Also hides the flyouts that this one was opened from, as running a command does.
    void HideWithParents();
    bool IsOpen() const { return isOpen; }
    void FocusFirstControl();

Q_SIGNALS:
    /// Before it is measured: the moment to bring the content up to date.
    void Opening();
    void Opened();
    /// However it was closed, short of being destroyed.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(QWidget& target);
    void HideLaterIfOrphaned();

    QPointer<FlyoutLayer> layer; // Once shown it is a child of the window, which may go first.
    QPointer<CustomFlyout> outer;
    QPointer<QWindow> pressesOf; // While a press beside it goes through.
    QList<QMetaObject::Connection> whileOpen;
    bool isOpen = false;
};

} // namespace Vistaloom
