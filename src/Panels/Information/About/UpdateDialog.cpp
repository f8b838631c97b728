/*
 * Tells the user the installed version and that updating is done by hand. The dialog is assembled
 * from fixed texts and the configured downloads address, and makes no request of its own.
 * ShowUpdateDialog is the way to run it.
 */
#include "Panels/Information/About/UpdateDialog.h"

#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "Foundation/ConfigurationContainer.h"
#include "Foundation/ProductVersionHelper.h"
#include "Panels/Information/Content/TextParts.h"

namespace Vistaloom {

UpdateDialog::UpdateDialog(IUIManager* uiManager) : DialogBase(uiManager) {
    SetTitle("Updates");
    SetMessage("This installation cannot check for updates. To update Vistaloom, install a newer package over it.");
    QVBoxLayout* facts = Column({
        new Label("Version " + ProductVersionHelper::CurrentProductVersionString(), TextRole::Heading),
        new Label(ChannelDisplayText, TextRole::Quiet),
        new Label("Without automatic updates", TextRole::Quiet),
    });
    facts->setSpacing(2);
    Body().addLayout(facts);
    const QString downloads = ConfigurationContainer::AppContainer().GetOptions<UpdateOptions>().DownloadsPageUrl;
    // The link may be null, and the row is then left out.
    if (LinkButton* link = MakeWebLink("Downloads page", downloads))
        Body().addWidget(MakeLinkRow({link}));
    AddClosingButton("OK", ButtonKind::Primary);
}

Task<> ShowUpdateDialog(IUIManager* uiManager) {
    // Kept in the coroutine's frame, so the dialog exists until Show completes.
    UpdateDialog dialog(uiManager);
    co_await dialog.Show();
}

} // namespace Vistaloom
