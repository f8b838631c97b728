/*
 * Lays out a card's on/off switch, drag grip and menu button, and passes the effect, managers and
 * view model on to the menu in the flyout. The switch changes the shared effect data itself and
 * then signals the update; changes made in the menu are signalled through the same signal. A flag
 * keeps the bar from reloading in answer to its own signal. The grip's pointer state is followed
 * by an event filter and announced only when it changes.
 */
#include "Panels/Effects/EffectComponentActionsBar.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/IconButton.h"
#include "Panels/Effects/EffectComponentMoreActionsMenu.h"
#include "Theme/Icon.h"
#include "Theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace Vistaloom {

namespace {

// The grip by which a card is dragged. It shows the move cursor while the pointer is over it.
class DragGrip : public QWidget {
public:
    DragGrip() {
        setCursor(Qt::SizeAllCursor);
        setToolTip("Drag to move the effect");
        setAccessibleName("Move");
        setFixedSize(Theme::Scaled(20), Theme::Scaled(28));
        // With hover on, Qt repaints the grip as the pointer enters and leaves, which the choice
        // of colour in paintEvent relies on.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const ThemeColors& colors = Theme::Colors(*this);
        PaintIcon(painter, "grip-vertical"_icon, rect(), underMouse() ? colors.Text : colors.QuietText);
    }
};

} // namespace

EffectComponentActionsBar::EffectComponentActionsBar(QWidget* parent)
    : QWidget(parent),
      toggleButton(new IconButton("toggle-on"_icon, "Effect is on - click to turn off")),
      dragHandle(new DragGrip),
      moreActionsButton(new IconButton("three-dots"_icon, "More actions")),
      moreActionsMenu(new EffectComponentMoreActionsMenu) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (IconButton* button : {toggleButton, moreActionsButton})
        button->SetSmall(true);
    // A collapsed card hides the more button but keeps its room, so that the switch and the handle stay where the
    // pointer found them as the card opens and closes.
    QSizePolicy keepsRoom = moreActionsButton->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    moreActionsButton->setSizePolicy(keepsRoom);
    row->addWidget(toggleButton);
    row->addWidget(dragHandle);
    row->addWidget(moreActionsButton);
    moreActionsFlyout = new CustomFlyout(moreActionsMenu, this);
    moreActionsFlyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
    moreActionsFlyout->SetMaximumWidth(Theme::Scaled(300));
    // The menu is loaded again each time the flyout opens, so it shows the effect as it is then.
    connect(moreActionsFlyout, &CustomFlyout::Opening, moreActionsMenu,
            &EffectComponentMoreActionsMenu::LoadFromEffectData);
    dragHandle->installEventFilter(this);

    connect(toggleButton, &IconButton::clicked, this, [this] {
        if (!effectData)
            return;
        effectData->IsEnabled = !effectData->IsEnabled;
        // The bar shows the new state before the flag is set, since LoadFromEffectData returns at
        // once while it is. The flag then covers the signal, during which a listener may ask the
        // bar to load again.
        LoadFromEffectData();
        updatingEffect = true;
        // A listener may delete this bar while it handles the signal. The guarded pointer is then
        // null, and the member is not touched.
        const QPointer guard(this);
        Q_EMIT EffectUpdated();
        if (guard)
            updatingEffect = false;
    });
    connect(moreActionsButton, &IconButton::clicked, this, &EffectComponentActionsBar::ShowMoreActions);
    connect(moreActionsMenu, &EffectComponentMoreActionsMenu::EffectUpdated, this,
            &EffectComponentActionsBar::EffectUpdated);
    connect(moreActionsMenu, &EffectComponentMoreActionsMenu::CloseRequested, moreActionsFlyout, &CustomFlyout::Hide);
    LoadFromEffectData();
}

void EffectComponentActionsBar::SetUIManager(IUIManager* manager) {
    moreActionsMenu->SetUIManager(manager);
}

void EffectComponentActionsBar::SetRootViewModel(EffectRootViewModel* viewModel) {
    moreActionsMenu->SetRootViewModel(viewModel);
}

void EffectComponentActionsBar::SetEffectData(EffectDataPtr effect) {
    // The menu gets the effect first, because the move on the next line leaves the parameter
    // empty. Neither line updates the switch; that takes a call of LoadFromEffectData.
    moreActionsMenu->SetEffectData(effect);
    effectData = std::move(effect);
}

void EffectComponentActionsBar::LoadFromEffectData() {
    if (updatingEffect)
        return;
    // Without an effect the switch shows as on, the state it was created with, and a click on it
    // does nothing.
    const bool isOn = !effectData || effectData->IsEnabled;
    toggleButton->SetIcon(isOn ? "toggle-on"_icon : "toggle-off"_icon);
    toggleButton->SetDescription(isOn ? "Effect is on - click to turn off" : "Effect is off - click to turn on");
    toggleButton->SetActive(isOn);
    moreActionsMenu->LoadFromEffectData();
}

void EffectComponentActionsBar::DisposeActionsBar() {
    // The flyout is closed while its menu still has its data; only then are the effect and the
    // menu let go.
    moreActionsFlyout->Hide();
    effectData = nullptr;
    moreActionsMenu->DisposeMoreActionsMenu();
}

void EffectComponentActionsBar::SetIsExpanded(bool value) {
    isExpanded = value;
    moreActionsButton->setVisible(isExpanded);
}

void EffectComponentActionsBar::ShowMoreActions() {
    moreActionsFlyout->ShowAt(*moreActionsButton);
}

void EffectComponentActionsBar::ShowMoreActionsAt(QWidget& target, QPoint position) {
    // The same flyout can open at a point within another widget, so it does not need the menu
    // button, which is hidden on a collapsed card.
    moreActionsFlyout->ShowAt(target, position);
}

bool EffectComponentActionsBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dragHandle)
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseButtonPress: SetIsPointerOverOrPressedDragHandle(true); break;
        case QEvent::Leave: SetIsPointerOverOrPressedDragHandle(false); break;
        case QEvent::MouseButtonRelease:
            // A drag can end away from the grip, so the release asks where the pointer is now:
            // over the grip the state stays true, elsewhere it turns false.
            SetIsPointerOverOrPressedDragHandle(dragHandle->rect().contains(dragHandle->mapFromGlobal(QCursor::pos())));
            break;
        default: break;
        }
    // The events are only watched: returning false lets them go on to the grip, which needs them
    // for its own hover painting.
    return false;
}

void EffectComponentActionsBar::SetIsPointerOverOrPressedDragHandle(bool value) {
    // Enter followed by a press sets true twice but signals once, as the exchange yields the old
    // value to compare with.
    if (std::exchange(isPointerOverOrPressedDragHandle, value) != value)
        Q_EMIT IsPointerOverOrPressedDragHandleChanged();
}

} // namespace Vistaloom
