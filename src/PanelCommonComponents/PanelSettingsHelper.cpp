/*
 * Holds fixed tables for panel layout settings: a set shared by its callers and a list made afresh
 * per call.
 */
#include "PanelCommonComponents/PanelSettingsHelper.h"

namespace Vistaloom::PanelSettingsHelper {

const std::set<PanelType>& PanelsDoNotOverlapImageAllAppliesToPanels() {
    using enum PanelType;
    // Built on the first call and kept, so the returned reference stays valid until the program's
    // statics are destroyed.
    static const std::set panels{EffectsPanel,        MediaInfoPanel,       MetadataDetailsPanel,
                                 ImageInspectorPanel, ExportPanel,          PrintSetupPanel,
                                 RotationPanel,       QuickAccessListPanel, SettingsPanel};
    return panels;
}

Options<std::optional<PanelPosition>> GetPanelPositionsPositionItems() {
    // The empty optional is an entry of its own, distinct from an explicit Right or Center.
    return {{std::nullopt, "Default"}, {PanelPosition::Right, "Right"}, {PanelPosition::Center, "Center"}};
}

} // namespace Vistaloom::PanelSettingsHelper
