/*
 * Holds one of three choices and shows it as a check mark on at most one of two rows. Clicks
 * arrive through Toggle and outside changes through the setter; both store the choice, refresh the
 * rows and then signal, so a listener finds the menu already up to date. A refresh can also resize
 * the frame, which is passed on as SizeChanged.
 */
#include "Panels/Effects/EditorBase/EffectEyeDropperActionsMenu.h"

#include "CoreComponents/Flyouts/MenuRow.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace Vistaloom {

EffectEyeDropperActionsMenu::EffectEyeDropperActionsMenu(QWidget* parent)
    : QFrame(parent),
      disableEffectButton(new MenuRow({}, "Turn this effect off while picking", this)),
      disableAllEffectsButton(new MenuRow({}, "Hide all effects while picking", this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    column->addWidget(disableEffectButton);
    column->addWidget(disableAllEffectsButton);
    connect(disableEffectButton, &MenuRow::clicked, this, [this] { Toggle(EyeDropperDisableEffectsOption::Current); });
    connect(disableAllEffectsButton, &MenuRow::clicked, this, [this] { Toggle(EyeDropperDisableEffectsOption::All); });
    // The rows were made without icons, so this puts the first check mark on the default choice.
    Refresh();
}

void EffectEyeDropperActionsMenu::SetEyeDropperDisableEffects(EyeDropperDisableEffectsOption value) {
    if (value == option)
        return;
    option = value;
    Refresh();
    Q_EMIT EyeDropperDisableEffectsOptionChanged();
}

// Hiding the row leaves the choice as it is, even when it is Current, so no option change is
// signalled.
void EffectEyeDropperActionsMenu::SetCanDisableCurrentEffect(bool value) {
    if (value == canDisableCurrentEffect)
        return;
    canDisableCurrentEffect = value;
    Refresh();
}

void EffectEyeDropperActionsMenu::Toggle(EyeDropperDisableEffectsOption value) {
    // With Current chosen, a click on Current gives None and a click on All gives All. The value
    // thus changes on every click, and no equality test is needed before the signal.
    option = option == value ? EyeDropperDisableEffectsOption::None : value;
    Refresh();
    Q_EMIT EyeDropperDisableEffectsOptionChanged();
}

void EffectEyeDropperActionsMenu::Refresh() {
    disableEffectButton->setVisible(canDisableCurrentEffect);
    disableEffectButton->SetIcon(option == EyeDropperDisableEffectsOption::Current ? "check2"_icon : Icon{});
    disableAllEffectsButton->SetIcon(option == EyeDropperDisableEffectsOption::All ? "check2"_icon : Icon{});
    adjustSize();
}

void EffectEyeDropperActionsMenu::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Q_EMIT SizeChanged();
}

void EffectEyeDropperActionsMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ThemeColors& colors = Theme::Colors(*this);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBox(painter, rect(), Theme::FlyoutRadius, colors.Card, colors.Line);
}

} // namespace Vistaloom
