#include "SettingsPanelComponents/Rows/StoreRows.h"

#include <map>

namespace Vistaloom {
namespace {

std::map<SettingsGroup, std::function<void(SettingsForm&)>> registered;

} // namespace

void RegisterStoreRows(SettingsGroup group, std::function<void(SettingsForm&)> addRows) {
    registered[group] = std::move(addRows);
}

bool HasStoreRows(SettingsGroup group) {
    return registered.contains(group);
}

void AddStoreRows(SettingsForm& form, SettingsGroup group) {
    registered.at(group)(form);
}

} // namespace Vistaloom
