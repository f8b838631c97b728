/*
 * Shows a format's preview beside a button that opens the full editor in a flyout. The label and
 * the editor follow the same view model, so an edit in the flyout changes the line at once. Key
 * presses of the window are blocked from the flyout's opening to its closing.
 */
#include "SettingsPanelComponents/DateFormat/DateFormatSettingsPicker.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "SettingsPanelComponents/DateFormat/DateFormatSettingsComponent.h"
#include "SettingsPanelComponents/DateFormat/DateTimeFormatSettingsViewModel.h"

#include <QPushButton>

namespace Vistaloom {

DateFormatSettingsPicker::DateFormatSettingsPicker(DateTimeFormatSettingsViewModel& viewModel, IUIManager& uiManager,
                                                   QWidget* parent)
    : QWidget(parent), viewModel(viewModel), uiManager(uiManager) {
    auto* button = new QPushButton("Change…");
    auto* preview = new Label(viewModel.Preview(), TextRole::Quiet);
    setLayout(Row({button, Stretch{preview}}));
    connect(button, &QPushButton::clicked, this, [this, button] { ShowEditor(*button); });
    // The label is the context, so the connection ends with it even if the view model lives on.
    connect(&viewModel, &DateTimeFormatSettingsViewModel::FormattedDateChanged, preview,
            [&viewModel, preview] { preview->setText(viewModel.Preview()); });
}

void DateFormatSettingsPicker::ShowEditor(QWidget& target) {
    // The flyout is kept after it closes. Its editor stays connected to the view model, so it is
    // up to date when shown again.
    if (!flyout) {
        flyout = new CustomFlyout(new DateFormatSettingsComponent(viewModel), this);
        flyout->SetPlacement(FlyoutPlacement::LeftEdgeAlignedTop);
        flyout->SetMaximumWidth(Theme::Scaled(360));
        connect(flyout, &CustomFlyout::Opened, this, [this] {
            keyBlock =
                uiManager.BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::AllExceptEscapeAltFunction);
        });
        // Replacing the deferral lets go of the block that was taken on opening.
        connect(flyout, &CustomFlyout::Closed, this, [this] { keyBlock = {}; });
    }
    flyout->ShowAt(target);
}

} // namespace Vistaloom
