/*
 * Fills the registry with one maker for each information panel, keyed by its type, and one for the
 * about box. No panel is built here; the makers are only stored, to be called with a window's
 * context. Panels with a class of their own go through Make, and those that are a plain frame with
 * content have a function in SimplePanels.
 */
#include "Panels/Information/InformationFeatures.h"

#include "Commands/FeatureRegistry.h"
#include "Panels/Information/About/AboutControl.h"
#include "Panels/Information/LogViewerPanel.h"
#include "Panels/Information/ScriptingHelpPanel.h"
#include "Panels/Information/SimplePanels.h"
#include "Panels/Information/WatchingPanel.h"
#include "Panels/Information/Welcome/WelcomePanel.h"

namespace Vistaloom {

void AddInformationFeatures(FeatureRegistry& features) {
    features.Panels[PanelType::WelcomePanel] = Make<WelcomePanel>;
    features.Panels[PanelType::QuickAccessListPanel] = MakeQuickAccessListPanel;
    features.Panels[PanelType::WatchingPanel] = Make<WatchingPanel>;
    features.Panels[PanelType::LogViewerPanel] = Make<LogViewerPanel>;
    features.Panels[PanelType::HelpPanel] = MakeHelpPanel;
    features.Panels[PanelType::ChangelogPanel] = MakeChangelogPanel;
    features.Panels[PanelType::ScriptingHelpPanel] = Make<ScriptingHelpPanel>;
    features.Panels[PanelType::KeyboardShortcutsPanel] = MakeKeyboardShortcutsPanel;
    features.Panels[PanelType::TermsPanel] = MakeTermsPanel;
    features.Panels[PanelType::PrivacyPolicyPanel] = MakePrivacyPolicyPanel;
    features.Panels[PanelType::AcknowledgementsPanel] = MakeAcknowledgementsPanel;
    features.AboutControl = Make<AboutControl>;
}

} // namespace Vistaloom
