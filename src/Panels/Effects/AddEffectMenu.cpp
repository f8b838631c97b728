#include "Panels/Effects/AddEffectMenu.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "Panels/Effects/BuiltInEffectCatalogue.h"

namespace Vistaloom {

AddEffectMenu::AddEffectMenu(QObject* parent) : QObject(parent), menu(new FlyoutMenu) {
    flyout = menu->MakeFlyout(this);
    Fill();
}

void AddEffectMenu::Fill() {
    menu->Clear();
    for (const BuiltInEffectCategoryInfo& category : BuiltInEffectDisplayDataLists::EffectCategories()) {
        auto* kinds = new FlyoutMenu;
        for (const BuiltInEffectDataInfo& entry : BuiltInEffectDisplayDataLists::Effects()) {
            if (entry.Category != category.Category)
                continue;
            const auto request = [this, &entry](bool choosePosition) {
                Q_EMIT AddEffectRequested(entry.Create(), nullptr, SavedEffectSourceNone, false, choosePosition);
            };
            auto* add = new MenuRow({}, entry.Name);
            add->setToolTip("Add at the end");
            connect(add, &MenuRow::clicked, this, [this, request] {
                Hide();
                request(false);
            });
            auto* place =
                new IconButton("box-arrow-in-down-right"_icon, "Add " + entry.Name + " at a place of your choice");
            place->SetSmall(true);
            place->setVisible(canInsertEffect);
            placeButtons.emplace_back(place);
            connect(place, &IconButton::clicked, this, [this, request] {
                Hide();
                request(true);
            });
            kinds->AddRow(Group(Row({Stretch{add}, place})));
        }
        menu->AddSubMenu({}, category.Name, kinds);
    }
}

void AddEffectMenu::SetCanInsertEffect(bool value) {
    if (std::exchange(canInsertEffect, value) == value)
        return;
    for (const QPointer<QWidget>& place : placeButtons)
        if (place)
            place->setVisible(value);
}

void AddEffectMenu::ShowAt(QWidget& target, QObject* newHost) {
    host = newHost;
    if (flyout)
        flyout->ShowAt(target);
}

void AddEffectMenu::Hide() {
    if (flyout)
        flyout->HideWithParents();
}

} // namespace Vistaloom
