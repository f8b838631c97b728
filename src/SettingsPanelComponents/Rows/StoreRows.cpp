#include "SettingsPanelComponents/Rows/StoreRows.h"

#include "Platform/AppWide.h"

#include <map>

namespace Vistaloom {
namespace {

using Registered = std::map<SettingsGroup, std::function<void(SettingsForm&)>>;

/// Registered as the program starts, with the stores whose entries they offer.
Registered& Rows() {
    static AppWide<Registered> rows([] { return new Registered; });
    return rows.Get();
}

} // namespace

void RegisterStoreRows(SettingsGroup group, std::function<void(SettingsForm&)> addRows) {
    Rows()[group] = std::move(addRows);
}

bool HasStoreRows(SettingsGroup group) {
    return Rows().contains(group);
}

void AddStoreRows(SettingsForm& form, SettingsGroup group) {
    Rows().at(group)(form);
}

} // namespace Vistaloom
