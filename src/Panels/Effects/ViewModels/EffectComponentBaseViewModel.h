// The state of one effect card's frame: whether it is collapsed, and whether its list is choosing where a new effect
// goes. Interface thread only.
#pragma once

#include <QObject>

namespace Vistaloom {

class EffectComponentSavedStateBase;

class EffectComponentBaseViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool IsCollapsed() const { return isCollapsed; }
    /// Asks for the card's saved state to be stored again.
    void SetIsCollapsed(bool value);
    bool IsInInsertEffectMode() const { return isInInsertEffectMode; }
    void SetIsInInsertEffectMode(bool value);

    /// From the card's saved state; without one, nothing changes.
    void LoadFromEffectComponentSavedState(const EffectComponentSavedStateBase* state);
    void UpdateEffectComponentSavedState(EffectComponentSavedStateBase* state) const;

Q_SIGNALS:
    void Changed();
    void EffectComponentSavedStateUpdateRequested();

private:
    bool isCollapsed = false;
    bool isInInsertEffectMode = false;
};

} // namespace Vistaloom
