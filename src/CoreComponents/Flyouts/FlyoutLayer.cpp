#include "CoreComponents/Flyouts/FlyoutLayer.h"

#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>

namespace Vistaloom {
namespace {

constexpr int gap = 4; // To the target, and to the window's edge.
constexpr QMargins border(1, 1, 1, 1);

/// A card would rather scroll than cover its target, unless that leaves it less than this.
constexpr int leastUsefulHeight = 160;
/// A menu opened from a menu that is wider than the window would rather elide its rows than leave its opener's side,
/// unless that leaves it less than this.
constexpr int leastUsefulSubMenuWidth = 160;

/// Whether to go after the target (below or right of it) rather than before.
bool GoesAfter(bool prefersAfter, int length, int roomBefore, int roomAfter) {
    if (length <= (prefersAfter ? roomAfter : roomBefore))
        return prefersAfter;
    return roomAfter >= roomBefore;
}

} // namespace

QRect PlaceBeside(QSize wanted, const QRect& target, const QRect& bounds, FlyoutPlacement placement, bool showsWhole) {
    using enum FlyoutPlacement;
    QRect card(target.topLeft(), wanted.boundedTo(bounds.size()));
    if (placement == RightEdgeAlignedTop || placement == LeftEdgeAlignedTop) {
        const bool goesRight = GoesAfter(placement == RightEdgeAlignedTop, card.width(), target.left() - bounds.left(),
                                         bounds.right() - target.right());
        card.moveLeft(goesRight ? target.right() + 1 : target.left() - card.width());
    } else {
        const int above = target.top() - bounds.top();
        const int below = bounds.bottom() - target.bottom();
        const bool goesBelow = GoesAfter(placement != Top, card.height(), above, below);
        if (const int room = goesBelow ? below : above;
            room >= leastUsefulHeight && placement != BottomEdgeAlignedLeft && !showsWhole)
            card.setHeight(std::min(card.height(), room));
        card.moveTop(goesBelow ? target.bottom() + 1 : target.top() - card.height());
        if (placement != BottomEdgeAlignedLeft)
            card.moveLeft(target.left() + (target.width() - card.width()) / 2);
    }
    card.moveLeft(std::max(bounds.left(), std::min(card.left(), bounds.right() + 1 - card.width())));
    card.moveTop(std::max(bounds.top(), std::min(card.top(), bounds.bottom() + 1 - card.height())));
    return card;
}

FlyoutLayer::FlyoutLayer(CustomFlyout& flyout, QWidget* content)
    : Flyout(flyout), content(content), padded(Group(Column({content}))), scrollArea(new ScrollArea(padded, this)) {
    SetPadding(Theme::CardMargin);
}

const FlyoutLayer* FlyoutLayer::Containing(const QWidget* widget) {
    while (widget && !qobject_cast<const FlyoutLayer*>(widget))
        widget = widget->parentWidget();
    return static_cast<const FlyoutLayer*>(widget);
}

QWidget* FlyoutLayer::Content() const {
    return content;
}

void FlyoutLayer::SetPadding(int padding) {
    padded->layout()->setContentsMargins(padding, padding, padding, padding);
}

void FlyoutLayer::FocusFirstControl() {
    setFocus();
    focusNextPrevChild(true);
}

QRect FlyoutLayer::TargetRect() const {
    if (Position)
        return {Opener()->mapTo(parentWidget(), *Position), QSize(1, 1)};
    const QRect target(Opener()->mapTo(parentWidget(), QPoint()), Opener()->size());
    return IsSubMenu ? target + QMargins(2, gap + 1, 2, 0) : target + QMargins(0, gap, 0, gap);
}

QRect FlyoutLayer::ArrangeCard() {
    if (!Opener())
        return CardRect();
    const QRect bounds = rect() - QMargins(gap, gap, gap, gap);
    FlyoutPlacement placement = Position ? FlyoutPlacement::BottomEdgeAlignedLeft : Placement;
    // A menu opened from one that went to the left goes on to the left, off the menus that it opens from.
    if (const FlyoutLayer* outer = IsSubMenu ? Containing(Opener()) : nullptr;
        placement == FlyoutPlacement::RightEdgeAlignedTop && outer && outer->OpensLeftward())
        placement = FlyoutPlacement::LeftEdgeAlignedTop;
    // The card is never narrower than its content can be, short of the window: the content would scroll sideways.
    const int room = bounds.width() - 2;
    const int least = std::min(LeastContentWidth(), room);
    const int whole = std::max(least, std::min(scrollArea->sizeHint().width(), MaximumWidth - 2));
    int width = std::min(whole, room);
    QRect target = TargetRect();
    if (IsSubMenu && !Position) {
        // A menu opened from a menu goes beside it, on the side with more room. One that the window cannot show whole
        // elides its rows to fit there, unless that leaves it less than a useful width. One that the room beside
        // cannot hold opens below its opener instead, or above it, over the menu that it opens from but leaving its
        // opener in view.
        const int beside = std::max(target.left() - bounds.left(), bounds.right() - target.right()) - 2;
        if (whole > room && beside >= std::max(least, Theme::Scaled(leastUsefulSubMenuWidth)))
            width = std::min(width, beside);
        if (width > beside) {
            placement = FlyoutPlacement::Bottom;
            target = QRect(Opener()->mapTo(parentWidget(), QPoint()), Opener()->size());
        }
    }
    QSize wanted = QSize(width, scrollArea->heightForWidth(width)).grownBy(border);
    QRect card = PlaceBeside(wanted, target, bounds, placement, ShowsWhole);
    if (card.height() < wanted.height()) {
        wanted.rwidth() += scrollArea->verticalScrollBar()->sizeHint().width();
        card = PlaceBeside(wanted, target, bounds, placement, ShowsWhole);
    }
    scrollArea->setGeometry(card - border);
    return card;
}

int FlyoutLayer::LeastContentWidth() const {
    return padded->minimumSizeHint().expandedTo(padded->minimumSize()).width() + scrollArea->ScrollBarRoom();
}

bool FlyoutLayer::OpensLeftward() const {
    return IsSubMenu && Opener() && CardRect().center().x() < TargetRect().left();
}

void FlyoutLayer::CardPlaced(const QRect& card) {
    // A menu opened from a menu leaves its opener free to the pointer, and its shadow off it.
    if (const FlyoutLayer* outer = IsSubMenu ? Containing(Opener()) : nullptr)
        setMask(QRegion(card + border * FloatingShadowReach).subtracted(outer->CardRect()).united(card));
    else if (LetsClicksThrough)
        setMask(QRegion(card + border * FloatingShadowReach));
    else
        clearMask();
    // The menus opened from this one follow it, whichever of them the window's resize reached first.
    for (auto* inner : parentWidget()->findChildren<FlyoutLayer*>(Qt::FindDirectChildrenOnly))
        if (inner != this && inner->isVisible() && inner->IsSubMenu && Containing(inner->Opener()) == this)
            inner->Arrange();
}

void FlyoutLayer::keyPressEvent(QKeyEvent* event) {
    const int key = event->modifiers() & ~Qt::KeypadModifier ? Qt::Key_unknown : event->key();
    if (key == Qt::Key_Escape) {
        // The keys go back to where they were, and where that is a control of a panel or a bar, as the button that
        // opened it with the keys, on to the window, as that control's own Escape would send them next: one Escape
        // leaves the menu, and Left and Right step at once. A menu opened from a menu gives them back to its row.
        const QPointer<QWidget> window = this->window();
        Flyout.Hide();
        if (window)
            FocusKeyBlock::GiveKeysToWindowAtEscape(*window);
    } else if (key == Qt::Key_Left && IsSubMenu)
        Flyout.Hide();
    else if (key == Qt::Key_Down || key == Qt::Key_Up)
        focusNextPrevChild(key == Qt::Key_Down);
    else if (key == Qt::Key_Home || key == Qt::Key_End)
        FocusOuterStop(key == Qt::Key_End);
    else
        event->ignore();
}

} // namespace Vistaloom
