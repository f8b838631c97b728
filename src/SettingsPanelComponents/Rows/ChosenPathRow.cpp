/*
 * Shows a chosen path, or a placeholder, beside a button, with an error line below. The row
 * chooses nothing itself: SelectRequested asks the owner, who answers through SetPath or SetItem.
 */
#include "SettingsPanelComponents/Rows/ChosenPathRow.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "Platform/PathText.h"
#include "Settings/Files/AppStorageItemAccessList.h"

#include <QBoxLayout>
#include <QPushButton>

namespace Vistaloom {

ChosenPathRow::ChosenPathRow(const QString& placeholder, QWidget* parent)
    : QWidget(parent),
      placeholder(placeholder),
      selectButton(new QPushButton),
      pathLabel(new Label({}, TextRole::Quiet)),
      errorLabel(new Label({}, TextRole::Error)) {
    pathLabel->SetElideMode(Qt::ElideMiddle);
    setLayout(Column({Row({selectButton, Stretch{pathLabel}}), errorLabel}));
    connect(selectButton, &QPushButton::clicked, this, &ChosenPathRow::SelectRequested);
    // Gives the button and the path label their first texts, and hides the empty error line.
    SetPath({});
    SetError({});
}

void ChosenPathRow::SetPath(const std::filesystem::path& path) {
    hasPath = !path.empty();
    selectButton->setText(hasPath ? "Change" : "Select");
    pathLabel->setText(hasPath ? ToDisplayText(path) : placeholder);
}

Task<> ChosenPathRow::SetItem(RememberedItem item) {
    const auto isShown = [&] {
        return shownItem.Item == item.Item && shownItem.Token == item.Token && shownItem.HasSaved == item.HasSaved;
    };
    if (isShown())
        co_return;
    // Noted before the wait, so that a newer call can replace it. If A is still being looked up
    // when B is set, A no longer matches afterwards and its path is dropped.
    shownItem = item;
    StorageItemPtr found = item.Item;
    if (!found && item.HasValue())
        found = co_await AppStorageItemAccessList::Instance().GetStorageItemAsync(item.Token);
    if (isShown())
        SetPath(found ? found->Path() : std::filesystem::path());
}

void ChosenPathRow::SetError(const QString& message) {
    errorLabel->SetTextOrHide(message);
}

} // namespace Vistaloom
