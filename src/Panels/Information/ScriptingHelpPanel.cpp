/*
 * Fills the panel once with cards from two help texts, and under them shows the launch options of
 * this window. The cards stay as the constructor made them; only the last two labels change,
 * through UpdateCurrentLaunchOptions, which runs on opening and, while open, on session or loading
 * updates. The options come from the session manager as an optional value.
 */
#include "Panels/Information/ScriptingHelpPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Card.h"
#include "CoreComponents/LinkButton.h"
#include "Foundation/ConfigurationContainer.h"
#include "Panels/Information/Content/HelpText.h"
#include "Panels/Information/Content/TextParts.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSessionManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QBoxLayout>

namespace Vistaloom {

ScriptingHelpPanel::ScriptingHelpPanel(const WindowContext& context)
    : PanelBase(PanelType::ScriptingHelpPanel, "Scripting", context.Workspace, context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      noCurrentLaunchOptionsText(new Label("This window was opened without launch options.", TextRole::Quiet)),
      currentLaunchOptionsText(new CodeLabel) {
    const auto addCards = [this](const QString& textName) {
        for (const HelpSection& section : LoadHelpText(textName)) {
            auto* card = new Card(section.Title);
            // Two details are taken as a type and a default: "number" and "1" give "number  ·
            // default: 1". Any other count adds nothing to the heading.
            if (section.Details.size() == 2)
                card->AddHeadingAction(
                    new Label(section.Details[0] + "  ·  default: " + section.Details[1], TextRole::Small));
            card->Body().addWidget(MakeParagraphs(section.Paragraphs, TextRole::Quiet));
            Body().addWidget(card);
        }
    };
    addCards("scripting");
    Body().addWidget(new Label("Launch options", TextRole::Section));
    addCards("launch-options");
    Body().addWidget(new Label("This window", TextRole::Section));
    Body().addWidget(noCurrentLaunchOptionsText);
    Body().addWidget(currentLaunchOptionsText);

    AddFooter(MakeLinkRow({
        MakePanelLink("Help", workspace, PanelType::HelpPanel),
        MakeWebLink("Online scripting help",
                    ConfigurationContainer::AppContainer().GetOptions<AboutOptions>().WebsiteScriptingHelpUrl),
    }));
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        // Updates are skipped while closed, as OnOpened brings the labels up to date.
        if (IsOpen() && updates.Concerns({ViewUpdateType::LoadingFilesOrImage, ViewUpdateType::Session}))
            UpdateCurrentLaunchOptions();
    });
}

void ScriptingHelpPanel::UpdateCurrentLaunchOptions() {
    const auto& options = workspace.SessionManager().StoredScriptableAppLaunchOptions;
    // Without a value the notice is shown and the other label is given an empty text to hide it,
    // so the two take turns.
    noCurrentLaunchOptionsText->setVisible(!options);
    currentLaunchOptionsText->SetTextOrHide(options ? options->ToDisplayJson() : QString());
}

} // namespace Vistaloom
