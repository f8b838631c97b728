/*
 * Builds the about box as two stacked columns, the name with the version and below it the rows of
 * links, with addresses taken from the application's configuration. Once the layout is in place, a
 * second pass connects every link button to one more handler, which closes the flyout around the
 * box. What a link opens is set where it is made.
 */
#include "Panels/Information/About/AboutControl.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "Foundation/ConfigurationContainer.h"
#include "Foundation/ProductVersionHelper.h"
#include "Panels/Information/About/UpdateDialog.h"
#include "Panels/Information/Content/TextParts.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

AboutControl::AboutControl(const WindowContext& context) {
    // The update link's lambda refers to the workspace itself and not to the context, so the
    // workspace has to outlive this control.
    CombinedWorkspace& workspace = context.Workspace;
    const auto contact = ConfigurationContainer::AppContainer().GetOptions<ContactCoreOptions>();
    const auto about = ConfigurationContainer::AppContainer().GetOptions<AboutOptions>();

    QVBoxLayout* name = Column({
        new Label("Vistaloom", TextRole::Title),
        new Label("Version " + ProductVersionHelper::CurrentProductVersionString() + "  ·  " + ChannelDisplayText,
                  TextRole::Small),
    });
    name->setSpacing(2);
    QVBoxLayout* links = Column({
        MakeLinkRow({MakeLink("Check for updates", [&workspace] { ShowUpdateDialog(&workspace); })}),
        MakeLinkRow({
            MakePanelLink("Terms", workspace, PanelType::TermsPanel),
            MakePanelLink("Privacy", workspace, PanelType::PrivacyPolicyPanel),
            MakePanelLink("Acknowledgements", workspace, PanelType::AcknowledgementsPanel),
        }),
        MakeLinkRow({
            MakeWebLink(contact.WebsiteDisplayText.isEmpty() ? "Website" : contact.WebsiteDisplayText,
                        contact.WebsiteUrl),
            MakeEmailLink(),
        }),
        MakeLinkRow({
            MakeWebLink("Twitter", about.TwitterUrl),
            MakeWebLink("Facebook", about.FacebookUrl),
            MakeWebLink("LinkedIn", about.LinkedInUrl),
        }),
    });
    links->setSpacing(0);
    // Must come before the search below: installing the layout makes the widgets children of this
    // control, and findChildren sees only children.
    setLayout(Column({name, links}));

    for (LinkButton* link : findChildren<LinkButton*>())
        connect(link, &LinkButton::clicked, this, [this] {
            // Looked up at each click, since the control is not yet inside a flyout while it is
            // being constructed. Outside a flyout a click closes nothing.
            if (CustomFlyout* flyout = CustomFlyout::Containing(this))
                flyout->HideWithParents();
        });
}

} // namespace Vistaloom
