// The visible half of a CustomFlyout: places the card and handles its keys.
#pragma once

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/WindowLayer.h"

#include <optional>

namespace Vistaloom {

class ScrollArea;

/// Where a card of the wanted size goes beside `target`. It is shrunk and shifted to stay within `bounds`.
/// With `showsWhole`, a card covers its target rather than scroll, as far as the bounds let it: whole where they can
/// hold it, else over all of their height.
QRect PlaceBeside(QSize wanted, const QRect& target, const QRect& bounds, FlyoutPlacement placement,
                  bool showsWhole = false);

class FlyoutLayer final : public WindowLayer {
    Q_OBJECT

public:
    FlyoutLayer(CustomFlyout& flyout, QWidget* content);

    static const FlyoutLayer* Containing(const QWidget* widget);

    QWidget* Content() const;
    void SetPadding(int padding);
    void FocusFirstControl();

    CustomFlyout& Flyout;
    FlyoutPlacement Placement = FlyoutPlacement::Bottom;
    std::optional<QPoint> Position; // In the opener's coordinates; overrides the placement.
    int MaximumWidth = QWIDGETSIZE_MAX;
    bool IsSubMenu = false;
    bool ShowsWhole = false;
    bool LetsClicksThrough = false;

protected:
    QRect ArrangeCard() override;
    void CardPlaced(const QRect& card) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect TargetRect() const;
    /// The least width at which the content fits without scrolling sideways.
    int LeastContentWidth() const;
    /// Whether this menu, opened from a menu, lies to the left of its opener.
    bool OpensLeftward() const;

    QWidget* content;
    QWidget* padded;
    ScrollArea* scrollArea;
};

} // namespace Vistaloom
