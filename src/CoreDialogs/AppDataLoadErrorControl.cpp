/*
 * Puts a message above two buttons and passes their clicks on as signals, leaving the loading and
 * enabling to whoever is connected. The constructor sets its message through SetMessage too, so an
 * empty one is treated alike at the start and later.
 */
#include "CoreDialogs/AppDataLoadErrorControl.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"

#include <QPushButton>

namespace Vistaloom {

AppDataLoadErrorControl::AppDataLoadErrorControl(const QString& message, QWidget* parent)
    : QWidget(parent),
      messageLabel(new Label({}, TextRole::Error)),
      retryButton(new QPushButton("Retry loading")),
      forceEnableButton(new QPushButton("Enable anyway")) {
    forceEnableButton->setToolTip("Allow saving again, which may overwrite the data that could not be loaded");
    auto* buttons = new WrapPanel(Theme::Spacing, Theme::Spacing);
    buttons->addWidget(retryButton);
    buttons->addWidget(forceEnableButton);
    // The label and the buttons were made without a parent; the layout brings them under this
    // widget, which then owns them.
    setLayout(Column({messageLabel, buttons}));
    SetMessage(message);
    connect(retryButton, &QPushButton::clicked, this, &AppDataLoadErrorControl::RetryLoadRequested);
    connect(forceEnableButton, &QPushButton::clicked, this, &AppDataLoadErrorControl::ForceEnableRequested);
}

void AppDataLoadErrorControl::SetMessage(const QString& message) {
    messageLabel->SetTextOrHide(message);
}

void AppDataLoadErrorControl::SetAreButtonsDisabled(bool value) {
    // Both go together, so that during a reload the user can ask neither for a second one nor for
    // enabling by force.
    retryButton->setDisabled(value);
    forceEnableButton->setDisabled(value);
}

} // namespace Vistaloom
