// The buttons of the tools menu as view models: a sub-tool, which may be a group of sub-tools, and an action on the
// selected node or fill stop. Interface thread.
#pragma once

#include "Overlays/EffectMask/ViewModels/EffectMaskViewModelBase.h"
#include "Theme/Icon.h"

#include <memory>
#include <optional>
#include <vector>

namespace Vistaloom {

class EffectMaskOverlaySubToolViewModelBase : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    Icon ItemIcon;
    QString Tooltip, Label, ShortLabel;
    /// The items of a group, which has no tool of its own.
    std::vector<std::shared_ptr<EffectMaskOverlaySubToolViewModelBase>> SubTools;

    bool IsSelected() const { return isSelected; }
    void SetIsSelected(bool value) { Set(isSelected, value, "IsSelected"); }
    bool IsEnabled() const { return isEnabled; }
    void SetIsEnabled(bool value) { Set(isEnabled, value, "IsEnabled"); }
    bool IsSmall() const { return isSmall; }
    void SetIsSmall(bool value) { Set(isSmall, value, "IsSmall"); }
    bool HideLabel() const { return hideLabel; }
    void SetHideLabel(bool value) { Set(hideLabel, value, "HideLabel"); }

private:
    void Set(bool& field, bool value, const char* name) {
        if (std::exchange(field, value) != value)
            Notify(name);
    }

    bool isSelected = false, isEnabled = true, isSmall = false, hideLabel = false;
};

/// A sub-tool button; a group has no Tool.
template <class ToolType>
class EffectMaskOverlaySubToolViewModel : public EffectMaskOverlaySubToolViewModelBase {
public:
    std::optional<ToolType> Tool;
};

class EffectMaskOverlayActionViewModelBase : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    Icon ItemIcon;

    const QString& Tooltip() const { return tooltip; }
    void SetTooltip(const QString& value) {
        if (std::exchange(tooltip, value) != value)
            Notify("Tooltip");
    }
    bool IsEnabled() const { return isEnabled; }
    void SetIsEnabled(bool value) {
        if (std::exchange(isEnabled, value) != value)
            Notify("IsEnabled");
    }
    bool IsVisible() const { return isVisible; }
    void SetIsVisible(bool value) {
        if (std::exchange(isVisible, value) != value)
            Notify("IsVisible");
    }

private:
    QString tooltip;
    bool isEnabled = true, isVisible = true;
};

/// A button that acts on the selected path node or fill stop.
template <class ActionType>
class EffectMaskOverlayActionViewModel : public EffectMaskOverlayActionViewModelBase {
public:
    ActionType Action{};
};

template <class Item>
using ItemList = std::vector<std::shared_ptr<Item>>;

} // namespace Vistaloom
