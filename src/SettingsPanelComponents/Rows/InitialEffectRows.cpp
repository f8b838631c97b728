/*
 * Keeps the initial effect as a name in the session settings, where an empty name means none. The
 * row is registered for its settings group and built when a form asks for that group. Choosing a
 * name and the "Clear" link both write through SetInitialEffect, while the row takes the name it
 * shows from the settings at each refresh.
 */
#include "SettingsPanelComponents/Rows/InitialEffectRows.h"

#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/Rows/StoreRows.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"

namespace Vistaloom {

namespace {

void SetInitialEffect(SettingsViewModel& viewModel, const QString& name) {
    // The name is captured by reference, which relies on Edit calling the function before it
    // returns.
    viewModel.Edit(
        [&name](AppSettings& settings) { settings.SavedSessionSettings.EffectsSettings.InitialEffect = name; });
}

Task<ChoosableNames> LibraryNames() {
    auto& store = SavedEffectsManager::AppManager();
    co_await store.EnsureLoaded();
    ChoosableNames choosable;
    // A group without a name could never be found again by it.
    for (const auto& group : store.GetSavedEffectList())
        if (!group->Name.isEmpty())
            choosable.Names << group->Name;
    // Set even when there are names, as the chooser shows it only if the list is empty. A store
    // that could not be read is told apart from one without entries.
    choosable.NoneNotice = store.IsSavingBlocked()
                               ? "The saved effects could not be read. Close what else may be using them, and try "
                                 "again."
                               : "There are no saved effects yet. Save a group in the effects panel to start every "
                                 "image with it.";
    co_return choosable;
}

} // namespace

InitialEffectRow::InitialEffectRow(SettingsViewModel& viewModel, QWidget* parent)
    : NameChooserRow(LibraryNames, [&viewModel](const QString& name) { SetInitialEffect(viewModel, name); }, parent) {}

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
