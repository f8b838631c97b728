// The side panel that holds all pages of settings in one scrolling column, with links that jump to each.
// Interface thread.
#pragma once

#include "CoreComponents/Contracts/PanelOptions.h"
#include "PanelCommonComponents/PanelBase.h"

namespace Vistaloom {

class SettingsJumpList;
class SettingsPageStack;
class SettingsViewModel;
struct WindowContext;

class SettingsPanel : public PanelBase {
    Q_OBJECT

public:
    explicit SettingsPanel(const WindowContext& context, QWidget* parent = nullptr);

    /// Takes SettingsPanelOpenOptions.
    void SetOptions(const std::any& options) override;
    /// False while pages are still being built.
    bool HasAllPages() const;

protected:
    void OnOpened() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SettingsViewModel* viewModel;
    SettingsJumpList* jumpList;
    SettingsPageStack* pages;
    std::optional<SettingsPanelSection> sectionToScrollToOnLoad;
};

} // namespace Vistaloom
