// The small menu above an active eye dropper of an effect's editor: whether the pick switches the edited effect off,
// hides all effects, or neither. Interface thread only.
#pragma once

#include "CoreComponents/Flyouts/MenuRow.h"
#include "Settings/Model/EffectsSettings.h"

#include <QFrame>

namespace Vistaloom {

class EffectEyeDropperActionsMenu : public QFrame {
    Q_OBJECT

public:
    explicit EffectEyeDropperActionsMenu(QWidget* parent = nullptr);

    EyeDropperDisableEffectsOption EyeDropperDisableEffects() const { return option; }
    /// Raises EyeDropperDisableEffectsOptionChanged when the value changes.
    void SetEyeDropperDisableEffects(EyeDropperDisableEffectsOption value);
    bool CanDisableCurrentEffect() const { return canDisableCurrentEffect; }
    /// Without it, only the choice of all effects is offered.
    void SetCanDisableCurrentEffect(bool value);

    MenuRow& DisableEffectButton() const { return *disableEffectButton; }
    MenuRow& DisableAllEffectsButton() const { return *disableAllEffectsButton; }

Q_SIGNALS:
    void EyeDropperDisableEffectsOptionChanged();
    void SizeChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// A second click on the chosen button goes back to neither.
    void Toggle(EyeDropperDisableEffectsOption value);
    void Refresh();

    EyeDropperDisableEffectsOption option = EyeDropperDisableEffectsOption::Current;
    bool canDisableCurrentEffect = true;
    MenuRow* disableEffectButton;
    MenuRow* disableAllEffectsButton;
};

} // namespace Vistaloom
