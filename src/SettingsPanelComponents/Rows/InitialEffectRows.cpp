#include "SettingsPanelComponents/Rows/InitialEffectRows.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/Rows/StoreRows.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"

#include <QPushButton>

namespace Vistaloom {

namespace {

void SetInitialEffect(SettingsViewModel& viewModel, const QString& name) {
    viewModel.Edit(
        [&name](AppSettings& settings) { settings.SavedSessionSettings.EffectsSettings.InitialEffect = name; });
}

} // namespace

InitialEffectRow::InitialEffectRow(SettingsViewModel& viewModel, QWidget* parent)
    : QWidget(parent),
      viewModel(viewModel),
      nameLabel(new Label),
      chooseButton(new QPushButton("Choose")),
      menu(new FlyoutMenu),
      flyout(menu->MakeFlyout(this)) {
    nameLabel->SetElideMode(Qt::ElideRight);
    setLayout(Row({chooseButton, Stretch{nameLabel}}));
    connect(chooseButton, &QPushButton::clicked, this, &InitialEffectRow::ShowChooser);
}

void InitialEffectRow::SetName(const QString& name) {
    nameLabel->setText(name.isEmpty() ? "None" : name);
    nameLabel->SetRole(name.isEmpty() ? TextRole::Quiet : TextRole::Body);
}

Task<> InitialEffectRow::ShowChooser() {
    auto& store = SavedEffectsManager::AppManager();
    co_await store.EnsureLoaded();
    menu->Clear();
    // A group without a name could never be found again by it.
    int count = 0;
    for (const auto& group : store.GetSavedEffectList())
        if (const QString name = group->Name; !name.isEmpty()) {
            menu->AddCommand({}, name, [this, name] { SetInitialEffect(viewModel, name); });
            ++count;
        }
    if (count == 0) {
        auto* notice = new Label(store.IsSavingBlocked()
                                     ? "The saved effects could not be read. Close what else may be using them, and "
                                       "try again."
                                     : "There are no saved effects yet. Save a group in the effects panel to start "
                                       "every image with it.",
                                 TextRole::Quiet);
        notice->setWordWrap(true);
        notice->setMaximumWidth(320);
        menu->AddControl(notice);
    }
    flyout->ShowAt(*chooseButton);
}

void RegisterInitialEffectRows() {
    RegisterStoreRows(SettingsGroup::InitialEffect, [](SettingsForm& form) {
        auto* row = new InitialEffectRow(form.ViewModel());
        form.Add(row, "Saved effect").OnRefresh([row](const AppSettings& settings) {
            row->SetName(settings.SavedSessionSettings.EffectsSettings.InitialEffect);
        });
        form.Link("Clear", [&viewModel = form.ViewModel()] { SetInitialEffect(viewModel, {}); })
            .ShownWhen([](const EffectsSettings& settings) { return !settings.InitialEffect.isEmpty(); });
    });
}

} // namespace Vistaloom
