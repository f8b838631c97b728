// Lets the buttons of a menu open their own flyouts like cascading menu items: on a click always, and optionally when
// the pointer rests on them, unless a box of the menu is being typed in. An open one closes after the pointer has
// rested elsewhere on the menu.
#pragma once

#include <QHash>
#include <QPointer>
#include <QTimer>

class QAbstractButton;

namespace Vistaloom {

class CustomFlyout;

class SubFlyoutManager : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds WaitToShowSubFlyoutDelay{200};
    static constexpr std::chrono::milliseconds WaitToHideSubFlyoutDelay{500};

    /// Belongs to `menu`.
    explicit SubFlyoutManager(QWidget& menu, bool showOnHover = true, bool isFlyoutPlacementLeft = false);

    void AddSubFlyoutTarget(QAbstractButton& target, CustomFlyout& flyout);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(QAbstractButton& target);
    void HideOpenFlyout();
    void PointerEntered(QObject* widget);
    bool IsBeingTypedIn() const;

    QWidget& menu;
    const bool showOnHover;
    const bool isFlyoutPlacementLeft;
    QHash<const QObject*, QPointer<CustomFlyout>> flyouts;
    // Widgets rather than buttons: a target being destroyed still gets its last leave event while it is only a widget.
    QPointer<QWidget> waitingTarget;
    QPointer<QWidget> openTarget;
    QTimer showTimer;
    QTimer hideTimer;
};

} // namespace Vistaloom
