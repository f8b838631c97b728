// The flyout behind a panel's "more" button: the main menu's toggle, and where the panel lies. A choice holds for this
// window at once; "Make default" stores it, and reset restores and stores the factory's.
#pragma once

#include "CoreComponents/Contracts/ToggleOptions.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"

namespace Vistaloom {

class IUIManagerExtra;
class IWindowSettings;
struct PanelLayoutChoice;

class PanelLayoutMenu : public FlyoutMenu {
    Q_OBJECT

public:
    PanelLayoutMenu(PanelType panelType, IUIManagerExtra& uiManager, IWindowSettings& settings);

    /// Whether the menu would show anything at present.
    static bool HasEntries(PanelType panelType, const IWindowSettings& settings);

Q_SIGNALS:
    void RefreshNeeded();

private:
    void AddMainMenuToggle(IUIManagerExtra& uiManager);
    void AddOverlapChoice();
    void AddPositionChoice();
    void AddChoice(const PanelLayoutChoice& choice, QWidget* control);
    void Save(const PanelLayoutChoice& choice, std::optional<int> value, bool asDefault);

    const PanelType panelType;
    IWindowSettings& settings;
};

} // namespace Vistaloom
