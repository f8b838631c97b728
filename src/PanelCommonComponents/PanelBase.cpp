#include "PanelCommonComponents/PanelBase.h"

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/Separator.h"
#include "PanelCommonComponents/PanelActionsBar.h"
#include "Theme/Painting.h"

#include <QPainter>

namespace Vistaloom {
namespace {

using Theme::PanelMargin;

QWidget* WithLine(QWidget* widget, Qt::Edge edge) {
    QVBoxLayout* padded = Column({widget});
    const bool isAbove = edge == Qt::TopEdge;
    padded->setContentsMargins(PanelMargin, isAbove ? 4 : 0, PanelMargin, isAbove ? 12 : 4);
    return Group(isAbove ? Column({new Separator, padded}) : Column({padded, new Separator}));
}

} // namespace

PanelBase::PanelBase(PanelType panelType, const QString& title, IUIManagerExtra& uiManager, IWindowSettings& settings,
                     QWidget* parent)
    : IBasePanel(parent),
      titleLabel(new Label({}, TextRole::Title)),
      actionsBar(new PanelActionsBar(panelType, uiManager, settings)),
      body(Column({})) {
    hide();
    setAttribute(Qt::WA_NoMousePropagation); // Clicks and the wheel are not for the picture beneath.
    setFocusPolicy(Qt::ClickFocus);          // A click on bare panel leaves a text box, and gives the keys back.
    setCursor(Qt::ArrowCursor);

    SetTitle(title);
    titleLabel->SetElideMode(Qt::ElideRight);
    titleRow = Row({Stretch{titleLabel}, actionsBar});
    titleRow->setContentsMargins(PanelMargin, 7, Theme::Spacing, 7);

    QVBoxLayout* page = Column({body, Stretch{}});
    page->setSpacing(0);
    scrollArea = new ScrollArea(Group(page));
    // Content that grows or shrinks past the bar's threshold stays where it is: the bar's room is always kept, within
    // the panel's margin, so that the content is as wide as it would be without it.
    scrollArea->SetReservesScrollBarRoom(true);
    page->setContentsMargins(PanelMargin, 4, PanelMargin - scrollArea->ScrollBarRoom(), PanelMargin);

    frame = Column({titleRow, Stretch{scrollArea}});
    frame->setSpacing(0);
    frame->setContentsMargins(1, 0, 1, 1);
    frame->setSizeConstraint(QLayout::SetNoConstraint);
    setLayout(frame);

    new FocusKeyBlock(*this, uiManager, actionsBar);
    connect(actionsBar, &PanelActionsBar::CloseRequested, this, &PanelBase::Close);
}

void PanelBase::Open() {
    if (std::exchange(isOpen, true))
        return;
    show();
    raise();
    // So that Tab goes on into the panel. The shortcuts stay on, and no control or dialog loses the focus to it.
    if (const QWidget* focused = window()->focusWidget(); !focused || focused->isAncestorOf(this))
        setFocus(Qt::OtherFocusReason);
    OnOpened();
}

void PanelBase::Close() {
    if (!isOpen)
        return;
    // Commits a text box, and gives the keys back to the picture: Qt would hand them on to some button of the window.
    if (QWidget* focused = window()->focusWidget(); focused && (focused == this || isAncestorOf(focused)))
        window()->setFocus(Qt::OtherFocusReason);
    isOpen = false;
    hide();
    OnClosed();
    Q_EMIT Closed();
}

bool PanelBase::IsPinned() const {
    return actionsBar->IsPinned();
}

bool PanelBase::HasSetIsPinned() const {
    return actionsBar->HasSetIsPinned();
}

void PanelBase::SetIsPinned(bool value, std::optional<bool> newHasSetIsPinned) {
    actionsBar->SetIsPinned(value, newHasSetIsPinned);
}

void PanelBase::SetTitle(const QString& title) {
    titleLabel->setText(title);
    setAccessibleName(title);
}

void PanelBase::AddTitleAction(QWidget* widget) {
    titleRow->insertWidget(titleRow->indexOf(actionsBar), widget);
    actionsBar->FollowInTabOrder(*widget);
}

void PanelBase::AddHeader(QWidget* widget) {
    frame->insertWidget(frame->indexOf(scrollArea), WithLine(widget, Qt::BottomEdge));
}

void PanelBase::AddFooter(QWidget* widget) {
    frame->addWidget(WithLine(widget, Qt::TopEdge));
}

void PanelBase::ReplaceBody(QWidget* widget) {
    scrollArea->hide();
    frame->insertWidget(frame->indexOf(scrollArea) + 1, widget, 1);
}

void PanelBase::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = Theme::Colors(*this);
    QPainter painter(this);
    // A panel at the window's side is square, and has no line along the edges that it shares with the window.
    const QRect area = parentWidget() ? parentWidget()->rect().translated(-pos()) : rect();
    if (area.right() != rect().right())
        return PaintBox(painter, rect(), Theme::FlyoutRadius, colors.Panel, colors.Line);
    const QMargins hidden(0, area.top() == 0, 1, area.bottom() == rect().bottom());
    PaintBox(painter, rect() + hidden, 0, colors.Panel, colors.Line);
}

} // namespace Vistaloom
