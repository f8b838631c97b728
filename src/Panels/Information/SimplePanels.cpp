/*
 * Puts panels together from a plain PanelBase, so that none of them needs a class. MakeFrame makes
 * the empty frame, MakeTextPanel adds cards from a help text, and the public functions add content
 * of their own and, where there is one, a footer link. The content is put in once, when the panel
 * is made; of what is wired here, only the shortcuts load again, when the settings change.
 */
#include "Panels/Information/SimplePanels.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Card.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/LinkButton.h"
#include "Foundation/ConfigurationContainer.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Panels/Information/Content/ChangelogItemsControl.h"
#include "Panels/Information/Content/HelpItemsControl.h"
#include "Panels/Information/Content/HelpText.h"
#include "Panels/Information/Content/TextParts.h"
#include "QuickAccessItemsComponents/QuickAccessListContent.h"
#include "QuickAccessItemsComponents/QuickAccessListToolbar.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutsViewComponent.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {
namespace {

PanelBase* MakeFrame(const WindowContext& context, PanelType type, const QString& title) {
    return new PanelBase(type, title, context.Workspace, context.Workspace.SettingsManager());
}

/// A card for each section of a help text.
PanelBase* MakeTextPanel(const WindowContext& context, PanelType type, const QString& title, const QString& textName) {
    // Kept and returned as a PanelBase rather than an IBasePanel, so that the caller can still add
    // a footer.
    PanelBase* panel = MakeFrame(context, type, title);
    for (const HelpSection& section : LoadHelpText(textName)) {
        QWidget* text = MakeParagraphs(section.Paragraphs, TextRole::Quiet);
        // Text under a bare "#" has no title, so it goes straight into the body without a card.
        if (section.Title.isEmpty()) {
            panel->Body().addWidget(text);
            continue;
        }
        auto* card = new Card(section.Title);
        for (const QString& detail : section.Details)
            card->AddHeadingAction(new Label(detail, TextRole::Small));
        card->Body().addWidget(text);
        panel->Body().addWidget(card);
    }
    // Nothing in it takes the keys, so its text does, as a reader's: the arrows, Page Up and Down, Home and End
    // scroll it, from the moment that it opens.
    ScrollArea& text = panel->BodyScrollArea();
    text.setFocusPolicy(Qt::StrongFocus);
    text.setAccessibleName(title);
    // Focus given to the panel goes on to the scroll area, which lets the keys work at once.
    panel->setFocusProxy(&text);
    return panel;
}

void AddFooterLink(PanelBase& panel, LinkButton* link) {
    // MakeLinkRow would take a null link too, but the panel would then get a footer with nothing
    // in it.
    if (link)
        panel.AddFooter(MakeLinkRow({link}));
}

// An address may be empty; MakeWebLink then gives null, and AddFooterLink leaves the footer out.
AboutOptions Addresses() {
    return ConfigurationContainer::AppContainer().GetOptions<AboutOptions>();
}

} // namespace

IBasePanel* MakeQuickAccessListPanel(const WindowContext& context) {
    PanelBase* panel = MakeFrame(context, PanelType::QuickAccessListPanel, "Quick access");
    panel->AddHeader(new QuickAccessListToolbar(context.Workspace));
    panel->Body().addWidget(new QuickAccessListContent(context.Workspace));
    return panel;
}

IBasePanel* MakeHelpPanel(const WindowContext& context) {
    PanelBase* panel = MakeFrame(context, PanelType::HelpPanel, "Help");
    panel->Body().addWidget(new HelpItemsControl(context.Workspace, HelpItemsControl::Form::Cards));
    AddFooterLink(*panel, MakeWebLink("Online help", Addresses().WebsiteHelpUrl));
    return panel;
}

IBasePanel* MakeChangelogPanel(const WindowContext& context) {
    PanelBase* panel = MakeFrame(context, PanelType::ChangelogPanel, "Changelog");
    auto* card = new Card;
    card->Body().addWidget(new ChangelogItemsControl);
    panel->Body().addWidget(new Label("You are using " + VersionText() + ".", TextRole::Quiet));
    panel->Body().addWidget(card);
    AddFooterLink(*panel, MakeWebLink("Online changelog", Addresses().WebsiteChangelogUrl));
    return panel;
}

IBasePanel* MakeKeyboardShortcutsPanel(const WindowContext& context) {
    CombinedWorkspace& workspace = context.Workspace;
    PanelBase* panel = MakeFrame(context, PanelType::KeyboardShortcutsPanel, "Keyboard shortcuts");
    auto* shortcuts = new KeyboardShortcutsViewComponent(&context.Features);
    // Reads the settings through the workspace on each call, so that a change is picked up; a
    // captured copy would stay at the old shortcuts.
    const auto load = [shortcuts, &workspace] {
        shortcuts->LoadSettings(workspace.Settings().KeyboardShortcutSettings);
    };
    // With the shortcuts widget as the context, the connection ends when that widget is deleted.
    QObject::connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, shortcuts, load);
    // The signal tells only of later changes, so the first load is made by hand.
    load();
    panel->Body().addWidget(shortcuts);
    // The link is left out when no such dialog is registered. Its action keeps a reference to the
    // workspace, which must outlive the link.
    if (context.Features.Has(ViewDialogType::KeyboardShortcutsEditDialog))
        AddFooterLink(*panel, MakeLink("Customize shortcuts…", [&workspace] {
            workspace.UI().OpenViewDialog(ViewDialogType::KeyboardShortcutsEditDialog, {.HidePanels = false});
        }));
    return panel;
}

IBasePanel* MakeTermsPanel(const WindowContext& context) {
    PanelBase* panel = MakeTextPanel(context, PanelType::TermsPanel, "Terms of use", "terms");
    // A panel link is never null, so this panel always has its footer.
    AddFooterLink(*panel, MakePanelLink("Privacy policy", context.Workspace, PanelType::PrivacyPolicyPanel));
    return panel;
}

IBasePanel* MakePrivacyPolicyPanel(const WindowContext& context) {
    PanelBase* panel = MakeTextPanel(context, PanelType::PrivacyPolicyPanel, "Privacy policy", "privacy");
    // With no email address configured, the panel has no footer.
    AddFooterLink(*panel, MakeEmailLink());
    return panel;
}

IBasePanel* MakeAcknowledgementsPanel(const WindowContext& context) {
    return MakeTextPanel(context, PanelType::AcknowledgementsPanel, "Acknowledgements", "acknowledgements");
}

} // namespace Vistaloom
