/*
 * Shows a name and offers others in a menu that is filled anew at each click. Choosing one only
 * calls `choose`; the label changes through SetName alone, so the owner has to pass the stored
 * name back.
 */
#include "SettingsPanelComponents/Rows/NameChooserRow.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"

#include <QPushButton>

namespace Vistaloom {

void ShowNameOrNone(Label& label, const QString& name) {
    label.setText(name.isEmpty() ? "None" : name);
    label.SetRole(name.isEmpty() ? TextRole::Quiet : TextRole::Body);
}

// Members are initialized in the order of their declaration, so `menu` must stay declared before
// `flyout`, which is made from it.
NameChooserRow::NameChooserRow(std::function<Task<ChoosableNames>()> loadNames,
                               std::function<void(const QString&)> choose, QWidget* parent)
    : QWidget(parent),
      loadNames(std::move(loadNames)),
      choose(std::move(choose)),
      nameLabel(new Label),
      chooseButton(new QPushButton("Choose")),
      menu(new FlyoutMenu),
      flyout(menu->MakeFlyout(this)) {
    nameLabel->SetElideMode(Qt::ElideRight);
    setLayout(Row({chooseButton, Stretch{nameLabel}}));
    connect(chooseButton, &QPushButton::clicked, this, &NameChooserRow::ShowChooser);
}

void NameChooserRow::SetName(const QString& name) {
    ShowNameOrNone(*nameLabel, name);
}

Task<> NameChooserRow::ShowChooser() {
    const ChoosableNames choosable = co_await loadNames();
    // Cleared only after the wait, so if two clicks overlap, each fills the menu from empty and no
    // name is listed twice.
    menu->Clear();
    for (const QString& name : choosable.Names)
        menu->AddCommand({}, name, [this, name] { choose(name); });
    if (choosable.Names.isEmpty()) {
        auto* notice = new Label(choosable.NoneNotice, TextRole::Quiet);
        notice->setWordWrap(true);
        notice->setMaximumWidth(320);
        menu->AddControl(notice);
    }
    flyout->ShowAt(*chooseButton);
}

} // namespace Vistaloom
